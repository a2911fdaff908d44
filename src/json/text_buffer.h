// The growing block of characters that an Output writes into and the library hands out as
// it stands: writers ask for room once per piece and fill it in place, and the block that
// the caller receives is this one, not a copy of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace corvex::json {

class TextBuffer {
  public:
    TextBuffer() = default;
    // A first block of about `expected` bytes spares the early doublings.
    explicit TextBuffer(size_t expected) { reserve(expected); }
    ~TextBuffer() { std::free(data_); }
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;

    // Space for `n` more bytes, to be followed by commit(n) once written; null once memory
    // ran out, after which every write is dropped and release() hands out nothing.
    char *room(size_t n) { return capacity_ - size_ >= n ? data_ + size_ : grow(n); }
    void commit(size_t n) { size_ += n; }
    // The same, given the end of what was written.
    void commit_to(const char *end) { size_ = static_cast<size_t>(end - data_); }

    void append(const char *text, size_t n) {
        if (char *to = room(n)) {
            std::memcpy(to, text, n);
            size_ += n;
        }
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void push_back(char c) {
        if (char *to = room(1)) {
            *to = c;
            ++size_;
        }
    }
    TextBuffer &operator+=(char c) {
        push_back(c);
        return *this;
    }
    TextBuffer &operator+=(std::string_view text) {
        append(text);
        return *this;
    }

    // `block` (of `capacity` bytes, for free and realloc) as the first block, one whose
    // pages a writer chose; freed instead, and false, when a block was taken already.
    bool adopt(char *block, size_t capacity) {
        if (block == nullptr || data_ != nullptr || failed_) {
            std::free(block);
            return false;
        }
        data_ = block;
        capacity_ = capacity;
        return true;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const char *data() const { return data_; }
    char back() const { return data_[size_ - 1]; }
    bool failed() const { return failed_; }

    // The text, ended by a zero byte, for the caller to free; null when memory ran out.
    char *release() {
        if (failed_ || room(1) == nullptr) return nullptr;
        data_[size_] = '\0';
        char *out = data_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return out;
    }

  private:
    // Only a hint: when it cannot be had, the block grows as it needs.
    void reserve(size_t n) {
        if (n <= capacity_) return;
        // A first block is taken, not moved: the allocator's short path.
        void *taken = data_ == nullptr ? std::malloc(n) : std::realloc(data_, n);
        if (char *block = static_cast<char *>(taken)) {
            data_ = block;
            capacity_ = n;
        }
    }

    char *grow(size_t n) {
        if (failed_) return nullptr;
        if (n > SIZE_MAX / 2 - size_) return fail();
        const size_t wanted = size_ + n;
        size_t capacity = capacity_ < 256 ? 256 : capacity_;
        while (capacity < wanted) capacity *= 2;
        char *block = static_cast<char *>(std::realloc(data_, capacity));
        if (block == nullptr) return fail();
        data_ = block;
        capacity_ = capacity;
        return data_ + size_;
    }

    // No room is left once memory ran out, so that the quick path of room() fails too.
    char *fail() {
        failed_ = true;
        capacity_ = size_;
        return nullptr;
    }

    char *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool failed_ = false;
};

}  // namespace corvex::json
