/*
 * Loads a shared library at the first symbol lookup and keeps either its handle or the failure
 * text. Find answers a missing library or symbol with null, while Require prints the error and
 * aborts.
 */
#include "engine/libraries/shared_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pc::libraries {
namespace {

std::mutex& OpenLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void SharedLibrary::Open() {
  // Set even if dlopen fails, so later lookups return null instead of trying again.
  tried_ = true;
  // RTLD_LOCAL: these entry points stay the program's only names for them.
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : std::string("cannot open ") + soname_;
  }
}

void* SharedLibrary::Find(const char* symbol) {
  // One lock serves all SharedLibrary objects.
  std::lock_guard guard(OpenLock());
  if (!tried_) Open();
  if (!handle_) return nullptr;
  dlerror();
  void* address = dlsym(handle_, symbol);
  if (!address) error_ = std::string(symbol) + " is missing from " + soname_;
  return address;
}

void* SharedLibrary::Require(const char* symbol) {
  void* address = Find(symbol);
  if (!address) {
    std::fprintf(stderr, "palmclash: %s\n", Error());
    std::abort();
  }
  return address;
}

}  // namespace pc::libraries
