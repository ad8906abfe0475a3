#pragma once
// A scratch directory for one benchmark, under $TMPDIR (or /tmp), removed afterwards.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace rc::bench {

struct BenchDir {
  std::filesystem::path path;
  explicit BenchDir(const char* stem) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + stem + ".XXXXXX";
    if (::mkdtemp(templ.data()) != nullptr) path = templ;
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  ~BenchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace rc::bench
