#pragma once
// The rich-text subset the help window's editors keep: paragraphs, bold,
// italic, underline, font name and size, text colour. Reading also takes
// what other rich edits write around that subset (\'hh bytes in code page
// 1254, \uN characters, tabs, line breaks); destinations it does not know
// (style sheets, pictures, document information, \* groups) are skipped.

#include <QByteArray>

class QTextDocument;

namespace data {

// The document as an RTF text (ASCII; other characters as \uN).
QByteArray WriteRtf(const QTextDocument &document);
// Replaces the document's content with the RTF text. Bytes that are not RTF
// (no "{\rtf" at the start) are taken as plain text.
void ReadRtf(const QByteArray &rtf, QTextDocument &document);

} // namespace data
