// hexfont on the system's Type 1 fonts (fonts-urw-base35): the hexadecimal lines give
// back every octet, and Ghostscript draws text alike with the original and converted fonts.
#include "run_program.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string font_dir = "/usr/share/fonts/X11/Type1";

// The fonts of font_dir in the segmented binary form (the package's *.t1 are not).
std::vector<std::string> segmented_fonts()
{
    std::vector<std::string> fonts;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(font_dir, error)) {
        const std::string path = entry.path().string();
        if (path.ends_with(".pfb") && read_file(path).starts_with('\x80'))
            fonts.push_back(path);
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

struct segment {
    int type;
    std::string data;
};

// The segments before the end segment; the test fails if the font is not well formed.
std::vector<segment> segments_of(const std::string& font)
{
    std::vector<segment> segments;
    std::size_t p = 0;
    while (p + 2 <= font.size() && font[p] == '\x80' && font[p + 1] != 3) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; i--)
            n = n << 8 | static_cast<unsigned char>(font[p + 2 + i]);
        segments.push_back({font[p + 1], font.substr(p + 6, n)});
        p += 6 + n;
    }
    EXPECT_EQ(font.substr(p, 2), "\x80\x03");
    return segments;
}

int hex_value(char c)
{
    const std::string digits = "0123456789abcdef";
    const std::size_t v = digits.find(c);
    return v == std::string::npos ? -1 : static_cast<int>(v);
}

// Walk the hexadecimal form alongside the segments: text with carriage returns as line
// feeds, binary as full lines of 60 digits, a shorter last one, and one more line feed.
void expect_hexadecimal_form(const std::vector<segment>& segments, const std::string& pfa)
{
    std::size_t p = 0;
    for (const segment& s : segments) {
        if (s.type == 1) {
            std::string text = s.data;
            std::replace(text.begin(), text.end(), '\r', '\n');
            ASSERT_EQ(pfa.compare(p, text.size(), text), 0) << "text segment at " << p;
            p += text.size();
            continue;
        }
        ASSERT_EQ(s.type, 2);
        std::string octets;
        while (octets.size() < s.data.size()) {
            const std::size_t end = pfa.find('\n', p);
            ASSERT_NE(end, std::string::npos);
            const std::size_t left = s.data.size() - octets.size();
            ASSERT_EQ(end - p, 2 * std::min<std::size_t>(left, 30)) << "line at " << p;
            for (; p < end; p += 2) {
                const int high = hex_value(pfa[p]);
                const int low = hex_value(pfa[p + 1]);
                ASSERT_TRUE(high >= 0 && low >= 0) << "digits at " << p;
                octets += static_cast<char>(high << 4 | low);
            }
            p++;
        }
        ASSERT_TRUE(octets == s.data);
        if (s.data.size() % 30 == 0) {  // the last line was full: an empty line follows
            ASSERT_EQ(pfa[p], '\n');
            p++;
        }
    }
    EXPECT_EQ(p, pfa.size());
}

std::string font_name(const std::vector<segment>& segments)
{
    const std::string key = "/FontName /";
    const std::size_t at = segments.at(0).data.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size();
    return segments[0].data.substr(start, segments[0].data.find(' ', start) - start);
}

std::string find_in_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string candidate = rest.substr(0, colon) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        rest.erase(0, colon + 1);
    }
    return {};
}

constexpr int line_height = 16;  // points, at 72 dpi: rows of the picture

class RealFonts : public testing::Test {
protected:
    void SetUp() override
    {
        fonts = segmented_fonts();
        if (fonts.empty())
            GTEST_SKIP() << "no segmented Type 1 fonts in " << font_dir
                         << " (package fonts-urw-base35)";
    }

    // Convert every font into the test's directory; the paths of the results.
    std::vector<std::string> convert_all()
    {
        std::vector<std::string> converted;
        for (const std::string& font : fonts) {
            const std::string name = std::filesystem::path(font).stem().string() + ".pfa";
            const run_result r = run_program(HEXFONT_BIN, {"hexfont", font, dir.file(name)});
            EXPECT_EQ(r.status, 0) << font << ": " << r.err;
            converted.push_back(dir.file(name));
        }
        return converted;
    }

    // A page with one line of text in each font, as Ghostscript draws it: a raw PGM file.
    // Each font is loaded from its file; a font that did not define itself stops gs.
    std::string render(const std::string& gs, const std::vector<std::string>& files,
                       const std::vector<std::string>& names, bool segmented)
    {
        std::string program;
        for (std::size_t i = 0; i < files.size(); i++) {
            const std::string load = segmented ? " (r) file true /PFBDecode filter cvx exec\n"
                                               : " run\n";
            program += "(" + files[i] + ")" + load + "FontDirectory /" + names[i] +
                       " known not { font_was_not_loaded } if\n/" + names[i] +
                       " findfont 12 scalefont setfont 4 " +
                       std::to_string(line_height * (files.size() - i) - 12) +
                       " moveto (Hamburgefonstiv 0123!) show\n";
        }
        program += "showpage\n";
        const std::string ps = dir.write(segmented ? "pfb.ps" : "pfa.ps", program);
        const std::string picture = dir.file(segmented ? "pfb.pgm" : "pfa.pgm");
        const run_result r = run_program(
            gs, {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72",
                 "-g240x" + std::to_string(line_height * files.size()),
                 "--permit-file-read=" + font_dir + "/", "--permit-file-read=" + dir.path() + "/",
                 "-sOutputFile=" + picture, ps});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return r.status == 0 ? read_file(picture) : std::string();
    }

    std::vector<std::string> fonts;
    temp_dir dir;
};

}  // namespace

TEST_F(RealFonts, HexadecimalLinesGiveBackEveryOctet) {
    const std::vector<std::string> converted = convert_all();
    for (std::size_t i = 0; i < fonts.size(); i++) {
        SCOPED_TRACE(fonts[i]);
        const std::vector<segment> segments = segments_of(read_file(fonts[i]));
        ASSERT_FALSE(segments.empty());
        expect_hexadecimal_form(segments, read_file(converted[i]));
    }
}

TEST_F(RealFonts, GhostscriptDrawsTheConvertedFontsAlike) {
    const std::string gs = find_in_path("gs");
    if (gs.empty())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const std::vector<std::string> converted = convert_all();
    std::vector<std::string> names;
    for (const std::string& font : fonts) {
        names.push_back(font_name(segments_of(read_file(font))));
        ASSERT_FALSE(names.back().empty()) << font;
    }
    const std::string original = render(gs, fonts, names, true);
    const std::string hexadecimal = render(gs, converted, names, false);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(original == hexadecimal);

    // Every line has ink: the fonts really drew, in both pictures alike.
    const std::size_t width = 240;
    const std::size_t band_size = width * line_height;
    const std::string pixels = original.substr(original.size() - band_size * fonts.size());
    for (std::size_t i = 0; i < fonts.size(); i++) {
        const auto band = pixels.begin() + static_cast<std::ptrdiff_t>(i * band_size);
        const auto dark = std::count_if(band, band + static_cast<std::ptrdiff_t>(band_size),
                                        [](char c) { return static_cast<unsigned char>(c) < 128; });
        EXPECT_GT(dark, 100) << fonts[i];
    }
}
