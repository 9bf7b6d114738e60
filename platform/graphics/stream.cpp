#include "platform/graphics/stream.h"

#include <algorithm>

#include "platform/graphics/file_port.h"

size_t SkMemoryStream::read(void* buffer, size_t size) {
    if (buffer == nullptr && size == 0) return bytes_.size();
    const size_t count = std::min(size, bytes_.size() - position_);
    if (buffer != nullptr) std::copy_n(bytes_.data() + position_, count, static_cast<uint8_t*>(buffer));
    position_ += count;
    return count;
}

bool SkMemoryStream::rewind() {
    position_ = 0;
    return true;
}

SkFILEStream::SkFILEStream(const char* name) : file_(sk_fopen(name, FILE_OPEN_READ)) {}

SkFILEStream::~SkFILEStream() {
    if (file_ != nullptr) sk_fclose(file_);
}

size_t SkFILEStream::read(void* buffer, size_t size) {
    if (file_ == nullptr) return 0;
    if (buffer != nullptr) return FileRead(file_, buffer, size);
    if (size == 0) return FileSize(file_);
    return EFI_ERROR(FileSeek(file_, size, FILE_SEEK_CURRENT)) ? 0 : size;
}

bool SkFILEStream::rewind() { return file_ != nullptr && !EFI_ERROR(FileSeek(file_, 0, FILE_SEEK_START)); }
