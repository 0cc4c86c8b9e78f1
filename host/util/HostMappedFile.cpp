// HostMappedFile: mmap of the whole file, private and read-only.
#include "host/util/HostMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Maps a whole regular file and drops the descriptor at once; data_ alone tells whether a mapping
// exists, so both methods leave it null when there is none.
bool HostMappedFile::open(const std::string& path, size_t maxBytes) {
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // An empty file is refused here because mmap fails on a length of zero.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= maxBytes) {
    const size_t size = static_cast<size_t>(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<const uint8_t*>(p);
      size_ = size;
    }
  }
  ::close(fd);  // the mapping stays
  return data_ != nullptr;
}

void HostMappedFile::close() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}
