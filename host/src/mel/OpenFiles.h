// The files a MEL session has opened with fopen, by the identifiers fopen returned.
#pragma once

#include <cstdio>
#include <map>
#include <memory>

namespace kthost::mel {

class OpenFiles {
  public:
    /// Takes ownership of an open stream; returns its identifier (never 0, fopen's failure).
    int add(std::FILE* stream) {
        while (next_ == 0 || files_.count(next_)) ++next_;
        files_.emplace(next_, Stream(stream, &std::fclose));
        return next_++;
    }
    /// The stream of an identifier, or null.
    std::FILE* find(int id) const {
        auto found = files_.find(id);
        return found == files_.end() ? nullptr : found->second.get();
    }
    /// Closes the stream; false when the identifier names none.
    bool close(int id) { return files_.erase(id) > 0; }
    void closeAll() { files_.clear(); }

  private:
    using Stream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    std::map<int, Stream> files_;
    int next_ = 1;
};

}  // namespace kthost::mel
