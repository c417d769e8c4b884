#pragma once
// Tokens of the Pascal-syntax script language.

#include <QString>

#include <cstdint>
#include <vector>

namespace script::detail {

enum class Tok {
  End,
  Ident,
  Int,
  Float,
  String,
  Symbol, // operators and punctuation, in text
  Keyword // reserved words, upper-cased in text
};

struct Token {
  Tok kind = Tok::End;
  QString text; // identifier as written, keyword and symbol upper-cased, string value
  std::int64_t i = 0;
  double d = 0;
  int line = 1;
  int col = 1;
  int offset = 0; // position in the source
};

// Splits a source into tokens; throws ScriptError (Compile) on a bad character
// or an unterminated string or comment.
std::vector<Token> tokenize(const QString &source);

bool isKeyword(const QString &upper);

} // namespace script::detail
