// Helpers of the PDF tests: environment variables for one test, and reading
// rendered PDFs back through the poppler tools.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/export/export_test_support.h"
#include "tests/support/temp_home.h"

namespace solvane::testing {

// Sets (or, with none, unsets) an environment variable until destroyed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// One word of `pdftotext -bbox`, in points from the page's top left.
struct PdfWord {
  int page = 0;
  std::string text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

inline std::vector<PdfWord> pdf_words(const std::filesystem::path& pdf) {
  const ChildOutput out = run_or_fail("/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"});
  std::vector<PdfWord> words;
  static const std::regex kWord(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int page = 0;
  for (auto it = std::sregex_iterator(out.out.begin(), out.out.end(), kWord);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    words.push_back(PdfWord{page, m[5].str(), std::stod(m[1].str()), std::stod(m[2].str()),
                            std::stod(m[3].str()), std::stod(m[4].str())});
  }
  return words;
}

// The first word with this text.
inline PdfWord find_word(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& word : words) {
    if (word.text == text) return word;
  }
  ADD_FAILURE() << "no word " << text;
  return {};
}

inline std::string pdf_text(const std::filesystem::path& pdf) {
  return run_or_fail("/usr/bin/pdftotext", {pdf.string(), "-"}).out;
}

inline std::string pdf_info(const std::filesystem::path& pdf) {
  return run_or_fail("/usr/bin/pdfinfo", {pdf.string()}).out;
}

// The first page as RGB pixels, from pdftoppm.
struct Raster {
  int width = 0;
  int height = 0;
  std::string rgb;

  std::uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
           static_cast<unsigned char>(rgb[i + 2]);
  }
  std::size_t count(std::uint32_t color) const {
    std::size_t n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) n += at(x, y) == color;
    }
    return n;
  }
  // The smallest x holding `color`; -1 when none does.
  int first_column(std::uint32_t color) const {
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        if (at(x, y) == color) return x;
      }
    }
    return -1;
  }
};

// Page 1 at `dpi`, cut to its top `points` points.
inline Raster rasterize(const std::filesystem::path& pdf, int dpi, double points = 300) {
  const std::filesystem::path prefix = pdf.parent_path() / "raster";
  const int width = static_cast<int>(595.0 * dpi / 72);
  const int height = static_cast<int>(points * dpi / 72);
  run_or_fail("/usr/bin/pdftoppm",
              {"-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", "-x", "0", "-y",
               "0", "-W", std::to_string(width), "-H", std::to_string(height), pdf.string(),
               prefix.string()});
  const std::string ppm = read_file(prefix.string() + ".ppm");
  Raster raster;
  std::size_t at = 0;
  auto field = [&]() {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    std::size_t start = at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    return ppm.substr(start, at - start);
  };
  if (field() != "P6") {
    ADD_FAILURE() << "not a PPM";
    return raster;
  }
  raster.width = std::stoi(field());
  raster.height = std::stoi(field());
  field();  // maximum value
  raster.rgb = ppm.substr(at + 1);
  EXPECT_EQ(raster.rgb.size(), static_cast<std::size_t>(raster.width) * raster.height * 3);
  return raster;
}

}  // namespace solvane::testing
