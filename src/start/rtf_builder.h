// Turns a parsed rich-text document into a QTextDocument.
#pragma once

#include "rtf_document.h"

class QTextDocument;

// Replaces the document's content with source's paragraphs.
void BuildRtfDocument(const RtfDocument& source, QTextDocument& document);
