// Anchor: the crash-safe write of a file by hand: the bytes into a new
// temporary file (0600) beside the target, fsync, rename over the target;
// the writes a frame apart.
//   write_anchor FILE_WITH_BYTES DIR [writes]
// Writes DIR/anchor.dat that many times; prints the JSON line of report.h
// (per write).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "report.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: write_anchor FILE_WITH_BYTES DIR [writes]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string dir = argv[2], target = dir + "/anchor.dat", temp = target + ".tmp";
  const int writes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  std::vector<double> ms;
  for (int i = 0; i < writes; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(16667));  // a frame apart, as the game's saves
    auto t0 = std::chrono::steady_clock::now();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0) {
      std::perror("write_anchor");
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  anchor::Print(ms, {{"bytes", double(bytes.size())}});
  return 0;
}
