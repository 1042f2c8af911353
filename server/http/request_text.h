#pragma once

#include "core/domain/json.h"

#include <cstddef>
#include <string_view>

// What outside text may hold before it reaches SQL or a log. Applied once,
// where the request is read (Request::json(), Request::query(), Router::find),
// so no handler sees a NUL, a control character or broken UTF-8.
namespace server {

// Deeper bodies are refused while parsing: the server walks JSON recursively
// (fingerprints, answers), and an unbounded depth would exhaust its stack.
inline constexpr int kMaxJsonDepth = 64;

inline constexpr const char *kTooDeepMessage = "O pedido tem demasiados níveis encaixados.";
inline constexpr const char *kForbiddenCharactersMessage = "O pedido contém caracteres não permitidos.";
inline constexpr const char *kForbiddenAddressMessage = "O endereço do pedido contém caracteres não permitidos.";

// Whether the nesting of arrays and objects in `text` ever exceeds
// `maxDepth`; brackets inside strings do not count. Runs before the parser,
// so a hostile body costs one pass over its bytes.
bool nestsDeeperThan(std::string_view text, int maxDepth = kMaxJsonDepth);

// Valid UTF-8 without U+0000–U+001F or U+007F; with `allowLineBreaks`, tab,
// line feed and carriage return are allowed (free texts).
bool isCleanText(std::string_view text, bool allowLineBreaks);

// Every key (strict) and every string value (tab, LF, CR allowed) of `value`
// is clean. Depth is bounded by the parser's check above.
bool hasOnlyCleanTexts(const Json &value);

} // namespace server
