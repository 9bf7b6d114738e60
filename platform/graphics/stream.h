// Sources of encoded pictures and fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct URL_HANDLE;

class SkStream {
public:
    virtual ~SkStream() = default;

    // Returns the count really read. Without a buffer it skips; read(nullptr, 0) gives the stream's length.
    virtual size_t read(void* buffer, size_t size) = 0;
    virtual bool rewind() = 0;
    size_t getLength() { return read(nullptr, 0); }
};

// Reads bytes that the caller keeps alive.
class SkMemoryStream final : public SkStream {
public:
    explicit SkMemoryStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t read(void* buffer, size_t size) override;
    bool rewind() override;
    std::span<const uint8_t> bytes() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// Reads a file through the functions of file_port.h.
class SkFILEStream final : public SkStream {
public:
    explicit SkFILEStream(const char* name);
    SkFILEStream(const SkFILEStream&) = delete;
    SkFILEStream& operator=(const SkFILEStream&) = delete;
    ~SkFILEStream() override;

    // False when the file could not be opened.
    bool isValid() const { return file_ != nullptr; }
    size_t read(void* buffer, size_t size) override;
    bool rewind() override;

private:
    URL_HANDLE* file_;
};
