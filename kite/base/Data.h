#pragma once

#include <sys/types.h>

namespace kite {

// An owned byte buffer, allocated with malloc. Empty means a null pointer and size 0.
class Data {
public:
    static const Data Null;

    Data();
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    // Replaces the content with a copy of the bytes, which may lie inside this buffer. A size
    // below 1, null bytes or a failed allocation leave the buffer empty.
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes ownership of a malloc'ed buffer without copying; frees what was held before.
    void fastSet(unsigned char* bytes, ssize_t size);

    bool isNull() const { return _bytes == nullptr || _size == 0; }
    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

private:
    void freeBytes();

    unsigned char* _bytes;
    ssize_t _size;
};

}  // namespace kite
