#pragma once
// Counts how often the files of a folder are opened, as the system sees it (inotify).

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>

namespace testutil {

// Counts how often the files of a folder are opened, as the system sees it (inotify):
// every open by any component of the window, through whatever layer it goes.
class TOpenCounter {
 public:
  explicit TOpenCounter(const std::string& folder) : Fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(Fd_, 0);
    // Closes are watched too: the system merges an event with an identical one still
    // unread, and a close between two opens keeps them apart.
    EXPECT_GE(inotify_add_watch(Fd_, folder.c_str(), IN_OPEN | IN_CLOSE), 0);
  }
  ~TOpenCounter() { ::close(Fd_); }
  TOpenCounter(const TOpenCounter&) = delete;
  TOpenCounter& operator=(const TOpenCounter&) = delete;

  // The opens of the file `name` in the folder since the last call for it.
  int Opens(const std::string& name) {
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(Fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_OPEN) && event->len > 0) ++Counts_[event->name];
        at += sizeof(inotify_event) + event->len;
      }
    }
    return std::exchange(Counts_[name], 0);
  }

 private:
  int Fd_;
  std::map<std::string, int> Counts_;
};

}  // namespace testutil
