// DOS 8.3 names: checking, aliasing host names, and wildcard templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// True for the characters a DOS file name may hold (capitals, digits and ! # $ % & ' ( ) - @ ^ _
// ` { } ~, and bytes 80h..FFh).
bool IsDosNameChar(char c);

// The DOS names of one directory's host entries, given in listing order.
//
// A host name in UTF-8 is spelled in code page 437 when every character has a glyph there, in
// DOS capitals (u-umlaut becomes U-umlaut, a-acute plain A); a UTF-8 name with any other
// character is spelled with its ASCII characters only. Other bytes from 80h stand for
// themselves. The DOS name is that spelling when it is a valid 8.3 name not given before;
// otherwise the first free alias NAME~N.EXT made of its valid characters. (Past ten million
// aliases of one extension there are no more, and the name is not given: empty.)
class DirectoryNames {
 public:
  // `expected`: about how many names the directory holds.
  explicit DirectoryNames(size_t expected = 0) { given_.reserve(expected); }
  std::string Add(std::string_view host_name);

 private:
  std::unordered_set<std::string> given_;
  // Per set of aliases (the characters an alias keeps of a name, its tail's length and its
  // extension), the first N that may still be free there: the aliases of many names that share
  // their first characters take constant time each on average, not a count from 1 per name.
  std::unordered_map<std::string, uint32_t> next_alias_;
};

// A name as typed into a DOS call, in the form DirectoryNames gives: capitals, a lone trailing
// point dropped. Empty when the name cannot be an 8.3 name.
std::string NormaliseDosName(std::string_view name);

// The 11-character search template of a pattern ("*.669" -> "????????669"); '*' fills the rest of
// its part with '?'.
std::string PatternTemplate(std::string_view pattern);

// True when the name ("NAME.EXT", ".", "..") matches the template.
bool MatchesTemplate(std::string_view name, std::string_view tmpl);

}  // namespace platform
