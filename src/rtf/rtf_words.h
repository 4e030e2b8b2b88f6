// The control words of rich text (RTF) that the parser acts on, and what each one means.
#pragma once

#include <string_view>

enum class RtfWord
{
    Skip, // a destination whose text is not shown
    FontTable,
    ColourTable,
    DefaultFont,
    Charset,
    Red,
    Green,
    Blue,
    ParagraphEnd,
    LineBreak,
    Tab,
    Character,
    Unicode,
    UnicodeSkip,
    Binary,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Plain,
    Font,
    FontSize,
    Colour,
    Highlight,
    Superscript,
    Subscript,
    NoSuperSub,
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    Picture,
    ShapePicture, // \*\shppict: holds the picture that newer readers show
    PictureKindPng,
    PictureKindJpeg,
    PictureWidth,
    PictureHeight,
    PictureScaleX,
    PictureScaleY,
    InTable,
    RowDefaults,
    CellEdge,
    CellEnd,
    RowEnd,
};

struct RtfWordInfo
{
    RtfWord word;
    char16_t character = 0; // for RtfWord::Character
};

// What a control word means; null for a word the parser does not know.
const RtfWordInfo* FindRtfWord(std::string_view name);
