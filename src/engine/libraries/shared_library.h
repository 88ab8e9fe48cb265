#pragma once
// A system library opened at its first use rather than at start: the
// desktop's SDL, SDL_mixer, GL ES and ALSA, which a headless run never
// touches. The program does not link them; entry points of the same names
// (generated from their headers at configure time) open the library and
// forward each call to it.
#include <string>

namespace pc::libraries {

class SharedLibrary {
 public:
  /// `soname` is what dlopen is given (e.g. "libSDL2-2.0.so.0"); nothing is
  /// opened until the first Find. Lives for the whole process.
  constexpr explicit SharedLibrary(const char* soname) : soname_(soname) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// The address of `symbol`, opening the library on the first call; nullptr
  /// when the library cannot be opened or lacks it (Error() says why).
  /// Thread-safe.
  void* Find(const char* symbol);
  /// As Find, but a missing symbol ends the program with a message naming it:
  /// for calls that only come after the library answered an earlier one.
  void* Require(const char* symbol);
  /// Why the library or the last symbol could not be found ("" when it could).
  const char* Error() const { return error_.c_str(); }

 private:
  void Open();
  const char* soname_;
  void* handle_ = nullptr;
  bool tried_ = false;
  std::string error_;
};

}  // namespace pc::libraries
