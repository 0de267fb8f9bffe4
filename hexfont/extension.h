// The output name of hexfont: the input name with its extension replaced.
#ifndef HEXFONT_EXTENSION_H
#define HEXFONT_EXTENSION_H

// Where the extension of name begins: at the first character of the base name (the part
// after the last "/") if that is a ".", else at the base name's first "."; without a dot,
// at the end of name.  "font.old.pfb" has the extension ".old.pfb", ".pfb" is all extension.
const char* find_extension(const char* name);

// name with its extension replaced by extension, in storage from malloc that the caller
// keeps; name itself when its extension already equals extension; null when memory runs out.
const char* replace_extension(const char* name, const char* extension);

#endif
