// Bytes handed to JavaScript in one piece.
#pragma once

#include <emscripten/val.h>

#include <string>

namespace kestra {

// A long text as its bytes (a Uint8Array of its own): embind's string
// hand-over goes character by character.
inline emscripten::val ByteArray(const std::string& s) {
  return emscripten::val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(s.size(),
                                          reinterpret_cast<const unsigned char*>(s.data())));
}

}  // namespace kestra
