#pragma once
// The text content shows for a text key: a key that begins with "json:" is a
// game.json value (the rest of the key names it), any other key a text of the
// current language. Both come from the running engine core's services.
//
// LocalizeText writes the resolved text to out and returns true. It returns
// false when the key can't be resolved: without the service, with a JSON name
// game.json does not have, or with a key the dictionary lacks; out then holds
// the key itself. An empty key resolves to nothing: the dictionary leaves out
// unchanged, and without one out becomes the empty key.
//
// Used from the main thread, as the services it reads are.
#include <cstddef>
#include <string>

namespace Tarvo
{
bool LocalizeText(const std::string& key, std::string& out);
// The key as length bytes from text (a null text is the empty key).
bool LocalizeText(const char* text, size_t length, std::string& out);
} // namespace Tarvo
