#pragma once

#include <QString>

#include <memory>

class PictureFile;

// The bodies of TUtil::Base64FromBitmap and TUtil::BitmapFromBase64.

// The picture's bytes, in its own file format, as Base64 text with CR LF
// after every 76 characters of whole three-byte groups. No picture, or an
// empty one, gives the empty text.
QString base64FromPicture(const PictureFile *Bitmap);
// A new picture from Base64 text; characters outside the Base64 alphabet
// are skipped. Text with no Base64 character gives an empty picture.
// Throws VelmoError("Unsupported stream format") when the bytes are in no
// known picture format, and the reader's error when they are malformed.
std::unique_ptr<PictureFile> pictureFromBase64(const QString &base64);
