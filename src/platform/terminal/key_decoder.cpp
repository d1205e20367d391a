// Placeholder: plain bytes only, until the full decoder lands.
#include "platform/terminal/key_decoder.h"

#include "platform/pc_keys.h"

namespace platform::terminal {

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {}

InputEvents KeyDecoder::feed(std::string_view bytes, Time) {
  InputEvents out;
  for (char c : bytes) out.push_back(keys::character(static_cast<std::uint8_t>(c)));
  return out;
}

std::optional<Time> KeyDecoder::pendingDeadline() const { return std::nullopt; }

InputEvents KeyDecoder::expire(Time) { return {}; }

}  // namespace platform::terminal
