#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace codec {

// How every decoder of the codec fails.
enum class DecodeError {
    None,
    ReadError,    // the data ends before something that the headers announce
    Invalid,      // not a file of the format, or one that no picture can be made from
    OutOfMemory,  // memory for the picture could not be had
};

// What a decoder gives: a value, meaningful only when there is no error.
template <class T>
struct Decoded {
    DecodeError error = DecodeError::None;
    T value;
    bool Ok() const { return error == DecodeError::None; }
};

// Takes the next bytes of a file that an encoder writes; false stops the writing.
using ByteSink = std::function<bool(const uint8_t* bytes, std::size_t count)>;

// How every encoder of the codec ends.
enum class EncodeResult {
    Ok,
    Unwritable,  // a picture that the format cannot hold
    SinkFailed,
};

}  // namespace codec
