// port_watch: holds loopback ports while a command runs and reports every connection that reaches
// them. Run around the test suite with the built-in list's ports, it shows that no test plays on them
// or fails because another program has them.
// Usage: port_watch PORT... -- COMMAND [ARG...]; exits 0 only when the command succeeded and nothing
// connected.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int listenOn(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint16_t> ports;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    char* end = nullptr;
    long p = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || p < 1 || p > 65535) {
      std::fprintf(stderr, "port_watch: '%s' is not a port\n", argv[i]);
      return 2;
    }
    ports.push_back(static_cast<uint16_t>(p));
  }
  if (ports.empty() || i + 1 >= argc) {
    std::fprintf(stderr, "usage: port_watch PORT... -- COMMAND [ARG...]\n");
    return 2;
  }
  std::vector<pollfd> fds;
  for (uint16_t p : ports) {
    int fd = listenOn(p);
    if (fd < 0) {
      std::fprintf(stderr, "port_watch: cannot hold 127.0.0.1:%u: %s\n", p, std::strerror(errno));
      return 2;
    }
    fds.push_back({fd, POLLIN, 0});
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("port_watch: fork");
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[i + 1], argv + i + 1);
    std::perror("port_watch: exec");
    ::_exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  int connections = 0, status = 0;
  for (;;) {
    // The command's end is seen within a second; a connection at once.
    ::poll(fds.data(), fds.size(), 1000);
    for (size_t k = 0; k < fds.size(); ++k) {
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      for (int c; (c = ::accept(fds[k].fd, reinterpret_cast<sockaddr*>(&peer), &len)) >= 0; len = sizeof peer) {
        ++connections;
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        std::fprintf(stderr, "port_watch: a connection to port %u from port %u, %lld s in\n", ports[k],
                     ntohs(peer.sin_port), static_cast<long long>(s.count()));
        ::close(c);
      }
    }
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      std::perror("port_watch: waitpid");
      return 2;
    }
  }
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::fprintf(stderr, "port_watch: %d connection(s) to the held ports; the command %s\n", connections,
               ok ? "succeeded" : "failed");
  return ok && connections == 0 ? 0 : 1;
}
