// The encoder list: order, class ids, names, and finding an encoder by extension.
#include <gtest/gtest.h>

#include <QImageWriter>
#include <ostream>

#include "platform/imaging/encoders.h"

namespace {

using zoraz::imaging::ImageEncoder;

TEST(ImageEncoders, ListTheWritableFormatsInTheirFixedOrderWithTheirKnownIds)
{
    // One row per encoder that may be present, in the order the list must keep, with the format
    // name Qt uses for writing.
    struct Known {
        const char* id;
        const char* description;
        const char* mime;
        const char* extensions;
        const char* format;
    };
    const Known known[] = {
        {"{557CF400-1A04-11D3-9A73-0000F81EF32E}", "BMP", "image/bmp", "*.BMP;*.DIB;*.RLE", "bmp"},
        {"{557CF401-1A04-11D3-9A73-0000F81EF32E}", "JPEG", "image/jpeg", "*.JPG;*.JPEG;*.JPE;*.JFIF", "jpeg"},
        {"{557CF402-1A04-11D3-9A73-0000F81EF32E}", "GIF", "image/gif", "*.GIF", "gif"},
        {"{557CF405-1A04-11D3-9A73-0000F81EF32E}", "TIFF", "image/tiff", "*.TIF;*.TIFF", "tiff"},
        {"{557CF406-1A04-11D3-9A73-0000F81EF32E}", "PNG", "image/png", "*.PNG", "png"},
    };
    const auto writable = QImageWriter::supportedImageFormats();
    const auto& list = zoraz::imaging::ImageEncoders();
    size_t at = 0;
    for (const Known& k : known) {
        // A format Qt cannot write must be missing from the list altogether, and the rows after it
        // move up; for example, without TIFF the list is BMP, JPEG, GIF, PNG, and PNG is at index
        // 3.
        if (!writable.contains(k.format)) {
            for (const ImageEncoder& e : list)
                EXPECT_NE(e.description, k.description) << "listed but Qt cannot write it";
            continue;
        }
        // `at` is the expected position of the next writable format; a list that is too short
        // stops the test here.
        ASSERT_LT(at, list.size()) << k.description << " missing";
        const ImageEncoder& e = list[at++];
        EXPECT_EQ(GuidToString(e.clsid), k.id);
        EXPECT_EQ(e.description, k.description);
        EXPECT_EQ(e.mimeType, k.mime);
        EXPECT_EQ(e.extensions, k.extensions);
    }
    // Reaching the end of the list exactly means no encoder outside the table is listed.
    EXPECT_EQ(at, list.size());
    // The three every installation has.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front().description, "BMP");
    EXPECT_EQ(list.back().description, "PNG");
}

TEST(ImageEncoders, AreFoundByClassIdAndByAnyOfTheirExtensions)
{
    struct Case {
        const char* extension;
        const char* description;  // null: none
    };
    const Case cases[] = {
        {"bmp", "BMP"}, {"DIB", "BMP"}, {".rle", "BMP"}, {"jpg", "JPEG"}, {"Jpeg", "JPEG"},
        {"jfif", "JPEG"}, {"png", "PNG"}, {".PNG", "PNG"}, {"xyz", nullptr}, {"", nullptr},
        {".", nullptr}, {"*.PNG", nullptr}, {"pn", nullptr},
    };
    for (const Case& c : cases) {
        const ImageEncoder* e = zoraz::imaging::FindEncoderByExtension(c.extension);
        if (c.description == nullptr) {
            EXPECT_EQ(e, nullptr) << c.extension;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.extension;
        EXPECT_EQ(e->description, c.description) << c.extension;
    }
    for (const ImageEncoder& e : zoraz::imaging::ImageEncoders())
        EXPECT_EQ(zoraz::imaging::FindEncoder(e.clsid), &e);
    EXPECT_EQ(zoraz::imaging::FindEncoder(GUID{}), nullptr);
}

TEST(ImageEncoders, FirstExtensionIsTheUsualOne)
{
    // FirstExtension takes the first entry without its "*.", so "*.JPG;*.JPEG;..." gives "JPG",
    // whichever extension found the encoder.
    EXPECT_EQ(zoraz::imaging::FirstExtension(*zoraz::imaging::FindEncoderByExtension("jpeg")), "JPG");
    EXPECT_EQ(zoraz::imaging::FirstExtension(*zoraz::imaging::FindEncoderByExtension("dib")), "BMP");
    EXPECT_EQ(zoraz::imaging::FirstExtension(*zoraz::imaging::FindEncoderByExtension("png")), "PNG");
}

}  // namespace
