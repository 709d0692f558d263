// DOS 8.3 names: checking, aliasing host names, and wildcard templates.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace platform {

// True for the characters a DOS file name may hold (capitals, digits and ! # $ % & ' ( ) - @ ^ _
// ` { } ~, and bytes 80h..FFh).
bool IsDosNameChar(char c);

// The DOS name of a host name: the name itself in capitals when that is a valid 8.3 name not in
// `taken`; otherwise a unique alias NAME~N.EXT made of the name's valid characters.
std::string DosNameFor(std::string_view host_name, const std::set<std::string>& taken);

// A name as typed into a DOS call, in the form DosNameFor produces: capitals, a lone trailing
// point dropped. Empty when the name cannot be an 8.3 name.
std::string NormaliseDosName(std::string_view name);

// The 11-character search template of a pattern ("*.669" -> "????????669"); '*' fills the rest of
// its part with '?'.
std::string PatternTemplate(std::string_view pattern);

// True when the name ("NAME.EXT", ".", "..") matches the template.
bool MatchesTemplate(std::string_view name, std::string_view tmpl);

}  // namespace platform
