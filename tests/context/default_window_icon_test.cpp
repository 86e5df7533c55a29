/*
 * Checks how the window icon is loaded through the Windows icon calls and turned into pixels in
 * red, green, blue, alpha order. ScriptedIconCalls stands in for the system: a test sets its
 * public fields, runs the loader, then reads back the noted calls, headers and handles. The
 * handles taken and the handles released are kept in two lists, which expect_balanced compares
 * after success and failure alike. The last test uses the resource-backed calls instead and
 * compares their result with the compiled-in image.
 */
#include "context/default_window_icon.hpp"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/resource_icon_calls.hpp"
#include "resources/resources.hpp"

namespace brindell {
namespace {

namespace win32 = trellis::win32;
using Bytes = std::vector<std::uint8_t>;

// The handles differ from one another so that a noted call tells which one was passed. The module
// handle 0x10 appears as 16 in the expected LoadImageW text.
constexpr win32::Handle kModule = 0x10;
constexpr win32::Handle kIcon = 0x20;
constexpr win32::Handle kMask = 0x30;
constexpr win32::Handle kColor = 0x40;
constexpr win32::Handle kDc = 0x50;

// Icon calls that answer from a script and note every handle they hand out
// and every release, in order.
class ScriptedIconCalls final : public win32::IconCalls {
 public:
  // Width and height of the system icon size. The default of 2 by 2 gives four pixels, or 16
  // bytes, which is short enough to write out in a test.
  int metrics[2] = {2, 2};
  win32::Handle module = kModule;
  win32::Handle icon = kIcon;
  bool icon_info_ok = true;
  win32::IconInfo info{true, 1, 1, kMask, kColor};
  win32::Handle dc = kDc;
  // Per bitmap: the pixels it holds and the lines the copy reports (all by default).
  std::map<win32::Handle, Bytes> bitmaps;
  std::map<win32::Handle, int> copied_lines;
  std::uint32_t last_error = 0;

  std::vector<std::string> calls;
  // Handles given to the loader and handles it gave back. A handle stands in a list as often as it
  // was taken or released, so a double release shows.
  std::vector<win32::Handle> taken;
  std::vector<win32::Handle> released;
  std::vector<win32::BitmapInfoHeader> headers;

  int get_system_metrics(int index) override {
    return index == win32::kSmCxIcon ? metrics[0] : index == win32::kSmCyIcon ? metrics[1] : 0;
  }
  win32::Handle get_module_handle() override { return module; }
  win32::Handle load_image(win32::Handle from, std::uint16_t resource, std::uint32_t type, int width,
                           int height, std::uint32_t flags) override {
    calls.push_back("LoadImageW(" + std::to_string(from) + ", " + std::to_string(resource) + ", " +
                    std::to_string(type) + ", " + std::to_string(width) + ", " +
                    std::to_string(height) + ", " + std::to_string(flags) + ")");
    // Noted here, at the moment of handing out; take() skips null and all-ones handles, for which
    // no release is expected.
    take(icon);
    return icon;
  }
  bool get_icon_info(win32::Handle of, win32::IconInfo& out) override {
    EXPECT_EQ(of, icon);
    EXPECT_EQ(out.color_bitmap, win32::kNullHandle) << "a zero-filled record";
    // On failure the record stays untouched and no bitmap counts as taken, so the icon alone is
    // left to release.
    if (!icon_info_ok) return false;
    out = info;
    // From here on the loader owns both bitmaps and has to delete them, including the mask when it
    // never reads it.
    take(info.mask_bitmap);
    take(info.color_bitmap);
    return true;
  }
  win32::Handle create_compatible_dc(win32::Handle of) override {
    EXPECT_EQ(of, win32::kNullHandle);
    take(dc);
    return dc;
  }
  int get_di_bits(win32::Handle on, win32::Handle bitmap, std::uint32_t start, std::uint32_t lines,
                  std::span<std::uint8_t> bits, win32::BitmapInfoHeader& header,
                  std::uint32_t usage) override {
    calls.push_back("GetDIBits(" + name(bitmap) + ")");
    EXPECT_EQ(on, dc);
    EXPECT_EQ(start, 0U);
    EXPECT_EQ(usage, win32::kDibRgbColors);
    // The header is copied as it arrives, so a test can check what the loader asked for after the
    // call has returned.
    headers.push_back(header);
    // A bitmap without a script gets an empty entry here, so nothing is copied and the buffer
    // stays as the loader prepared it. The smaller of the two sizes bounds the copy in both
    // directions.
    const auto& pixels = bitmaps[bitmap];
    std::copy_n(pixels.begin(), std::min(pixels.size(), bits.size()), bits.begin());
    // A scripted count changes just the reported number; the pixels above are copied all the same.
    // The loader therefore has to judge success by the return value.
    const auto it = copied_lines.find(bitmap);
    return it != copied_lines.end() ? it->second : static_cast<int>(lines);
  }
  bool delete_dc(win32::Handle handle) override { return release("DeleteDC", handle); }
  bool delete_object(win32::Handle handle) override { return release("DeleteObject", handle); }
  bool destroy_icon(win32::Handle handle) override { return release("DestroyIcon", handle); }
  std::uint32_t get_last_error() override { return last_error; }

  // The releases, by name, in the order they came.
  [[nodiscard]] std::vector<std::string> releases() const {
    std::vector<std::string> out;
    for (const auto& call : calls) {
      // Loads and copies are noted in the same list, and the prefix separates the releases from
      // them.
      if (call.starts_with("Delete") || call.starts_with("Destroy")) out.push_back(call);
    }
    return out;
  }

 private:
  static std::string name(win32::Handle handle) {
    switch (handle) {
      case kIcon: return "icon";
      case kMask: return "mask";
      case kColor: return "color";
      case kDc: return "dc";
      // An unexpected handle is printed as its number, so a stray release is visible in the
      // failing comparison.
      default: return std::to_string(handle);
    }
  }
  void take(win32::Handle handle) {
    if (win32::is_real_handle(handle)) taken.push_back(handle);
  }
  // Every release is recorded without a check and reported as successful. Releasing a null or
  // all-ones handle therefore unbalances the lists, since take() never noted it.
  bool release(const char* call, win32::Handle handle) {
    calls.push_back(std::string(call) + "(" + name(handle) + ")");
    released.push_back(handle);
    return true;
  }
};

// Every handle taken is released once, and nothing else is.
void expect_balanced(const ScriptedIconCalls& calls) {
  // Handles come back in a different order from the one they were taken in, so sorted copies are
  // compared. Sorting keeps duplicates: a handle released twice makes the lists differ in length.
  auto taken = calls.taken;
  auto released = calls.released;
  std::sort(taken.begin(), taken.end());
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, taken);
}

TEST(DefaultWindowIcon, ConvertsTheColourBitmapAndKeepsAnyAlpha) {
  ScriptedIconCalls calls;
  // Blue, green, red, alpha: one pixel alone has a non-zero alpha.
  calls.bitmaps[kColor] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0x80, 10, 11, 12, 0};
  // If this mask were applied, every pixel would become transparent; the 0x80 kept in the third
  // pixel shows that the colour bitmap's own alpha was used.
  calls.bitmaps[kMask] = Bytes(16, 0xFF);
  const auto icon = load_default_window_icon(calls);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2U);
  EXPECT_EQ(icon->height, 2U);
  // Blue and red change places and green and alpha stay, so 7, 8, 9, 0x80 becomes 9, 8, 7, 0x80.
  EXPECT_EQ(icon->pixels, (Bytes{3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0x80, 12, 11, 10, 0}));
  EXPECT_EQ(calls.calls, (std::vector<std::string>{
                             "LoadImageW(16, 32512, 1, 2, 2, 0)", "GetDIBits(color)", "DeleteDC(dc)",
                             "DeleteObject(color)", "DeleteObject(mask)", "DestroyIcon(icon)"}))
      << "the mask is not read";
  ASSERT_EQ(calls.headers.size(), 1U);
  const auto& header = calls.headers.front();
  // 40 is the byte size of a BITMAPINFOHEADER. With 32 uncompressed bits per pixel a row takes 2 *
  // 4 = 8 bytes and needs no padding.
  EXPECT_EQ(header.size, 40U);
  EXPECT_EQ(header.width, 2);
  EXPECT_EQ(header.height, -2) << "rows from the top";
  EXPECT_EQ(header.planes, 1);
  EXPECT_EQ(header.bit_count, 32);
  EXPECT_EQ(header.compression, win32::kBiRgb);
  EXPECT_EQ(header.size_image, 0U);
  expect_balanced(calls);
}

TEST(DefaultWindowIcon, TakesTheAlphaFromTheMaskWhenEveryAlphaIsZero) {
  ScriptedIconCalls calls;
  calls.bitmaps[kColor] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  // Mask 0 is opaque; any other value transparent.
  calls.bitmaps[kMask] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 9, 9, 9};
  const auto icon = load_default_window_icon(calls);
  ASSERT_TRUE(icon);
  // The first byte of each mask pixel decides. 0xFF and 1 give alpha 0, while the last pixel 0, 9,
  // 9, 9 starts with 0 and so gives 255 despite the bytes after it.
  EXPECT_EQ(icon->pixels, (Bytes{3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 255}));
  // Each bitmap is read with a device context of its own, which is deleted before the bitmaps are,
  // hence two DeleteDC entries ahead of the rest.
  EXPECT_EQ(calls.releases(), (std::vector<std::string>{"DeleteDC(dc)", "DeleteDC(dc)",
                                                        "DeleteObject(color)", "DeleteObject(mask)",
                                                        "DestroyIcon(icon)"}));
  expect_balanced(calls);
}

TEST(DefaultWindowIcon, ASystemSizeOfZeroOrLessBecomes32ForThatDimensionAlone) {
  // Each row holds the two system sizes and the icon size expected from them. For 0 and 48 the
  // width alone is replaced, giving 32 by 48.
  const struct {
    int cx, cy;
    std::uint32_t width, height;
  } cases[] = {{0, -1, 32, 32}, {0, 48, 32, 48}, {-1, 16, 32, 16}, {24, 0, 24, 32}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    ScriptedIconCalls calls;
    calls.metrics[0] = c.cx;
    calls.metrics[1] = c.cy;
    const auto icon = load_default_window_icon(calls);
    ASSERT_TRUE(icon) << c.cx << " " << c.cy;
    EXPECT_EQ(icon->width, c.width);
    EXPECT_EQ(icon->height, c.height);
    // Four bytes per pixel, so 32 by 48 gives 6144. Starting the product with size_t keeps the
    // whole multiplication in that type.
    EXPECT_EQ(icon->pixels.size(), std::size_t{c.width} * c.height * 4);
    EXPECT_EQ(calls.calls.front(), "LoadImageW(16, 32512, 1, " + std::to_string(c.width) + ", " +
                                       std::to_string(c.height) + ", 0)");
  }
}

TEST(DefaultWindowIcon, EveryFailureGivesNoIconAndReleasesWhatWasTaken) {
  // Reports one line of the two asked for, which is a partial copy rather than an outright
  // failure.
  const auto short_copy = [](ScriptedIconCalls& calls) { calls.copied_lines[kColor] = 1; };
  const struct {
    const char* name;
    // std::function lets lambdas of different types share one array. Each script changes the
    // default answers before the loader runs.
    std::function<void(ScriptedIconCalls&)> script;
    // The code expected from the last error: 126 is 0x7E and gives 0x8007007E, 1814 is 0x716 and
    // gives 0x80070716. With a last error of 0 the code is kEFail instead, and a short copy then
    // also carries a message with the line counts.
    std::int32_t code;
    const char* message;  // None when null.
    // Releases run from the innermost resource outwards: device context, colour bitmap, mask,
    // icon. A failure shortens the list to what had been taken by then.
    std::vector<std::string> releases;
  } cases[] = {
      {"no module", [](auto& c) { c.module = 0; c.last_error = 126; },
       static_cast<std::int32_t>(0x8007007E), nullptr, {}},
      {"no module and no last error", [](auto& c) { c.module = 0; }, kEFail, nullptr, {}},
      {"no icon resource", [](auto& c) { c.icon = 0; c.last_error = 1814; },
       static_cast<std::int32_t>(0x80070716), nullptr, {}},
      {"an all-ones icon", [](auto& c) { c.icon = win32::kAllOnesHandle; c.last_error = 5; },
       static_cast<std::int32_t>(0x80070005), nullptr, {}},
      {"no icon parts", [](auto& c) { c.icon_info_ok = false; c.last_error = 5; },
       static_cast<std::int32_t>(0x80070005), nullptr, {"DestroyIcon(icon)"}},
      {"monochrome", [](auto& c) { c.info.color_bitmap = 0; },
       kENotSupported, "monochrome icons are not supported",
       {"DeleteObject(mask)", "DestroyIcon(icon)"}},
      {"monochrome, all-ones handles",
       [](auto& c) { c.info.color_bitmap = win32::kAllOnesHandle; c.info.mask_bitmap = win32::kAllOnesHandle; },
       kENotSupported, "monochrome icons are not supported", {"DestroyIcon(icon)"}},
      {"a short copy without a last error", short_copy,
       kEFail, "GetDIBits copied 1 of 2 scan lines",
       {"DeleteDC(dc)", "DeleteObject(color)", "DeleteObject(mask)", "DestroyIcon(icon)"}},
      {"a failed copy with a last error", [](auto& c) { c.copied_lines[kColor] = 0; c.last_error = 87; },
       static_cast<std::int32_t>(0x80070057), nullptr,
       {"DeleteDC(dc)", "DeleteObject(color)", "DeleteObject(mask)", "DestroyIcon(icon)"}},
      {"a failed copy with a result code as last error",
       [](auto& c) { c.copied_lines[kColor] = 0; c.last_error = 0x8000FFFF; },
       static_cast<std::int32_t>(0x8000FFFF), nullptr,
       {"DeleteDC(dc)", "DeleteObject(color)", "DeleteObject(mask)", "DestroyIcon(icon)"}},
      {"a short copy of the mask", [](auto& c) { c.copied_lines[kMask] = 0; },
       kEFail, "GetDIBits copied 0 of 2 scan lines",
       {"DeleteDC(dc)", "DeleteDC(dc)", "DeleteObject(color)", "DeleteObject(mask)", "DestroyIcon(icon)"}},
      {"no device context", [](auto& c) { c.dc = 0; c.last_error = 8; },
       static_cast<std::int32_t>(0x80070008), nullptr,
       {"DeleteObject(color)", "DeleteObject(mask)", "DestroyIcon(icon)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedIconCalls calls;
    c.script(calls);
    const auto icon = load_default_window_icon(calls);
    ASSERT_FALSE(icon);
    EXPECT_EQ(icon.error().code, c.code);
    // A null message stands for no message at all, so an error that carries an unexpected text
    // fails too.
    EXPECT_EQ(icon.error().message, c.message ? std::optional<std::string>(c.message) : std::nullopt);
    EXPECT_EQ(calls.releases(), c.releases);
    expect_balanced(calls);
  }
}

TEST(DefaultWindowIcon, ResultCodesOfWindowsErrors) {
  const struct {
    std::int32_t error, code;
  } cases[] = {
      {0, 0},
      {5, static_cast<std::int32_t>(0x80070005)},
      {0x12345, static_cast<std::int32_t>(0x80072345)},  // The low 16 bits only.
      {-5, -5},
      {static_cast<std::int32_t>(0x8007000E), static_cast<std::int32_t>(0x8007000E)},
  };
  // Zero and negative values come back unchanged, the latter being result codes already. A
  // positive value keeps its low 16 bits under 0x80070000, so 0x12345 becomes 0x2345 and then
  // 0x80072345.
  for (const auto& c : cases) EXPECT_EQ(hresult_from_win32(c.error), c.code) << c.error;
}

TEST(DefaultWindowIcon, ABitmapWithoutPixelsIsAnErrorNotACopy) {
  ScriptedIconCalls calls;
  // A width of zero and a negative height are both refused before any pixels are asked for, as the
  // empty call list shows.
  EXPECT_FALSE(read_bitmap_pixels(calls, kColor, 0, 2));
  EXPECT_FALSE(read_bitmap_pixels(calls, kColor, 2, -1));
  EXPECT_TRUE(calls.calls.empty());
}

TEST(DefaultWindowIcon, OnLinuxIsTheCompiledInImageServedAsResource32512) {
  // The image is decoded here on its own, so that the expected pixels do not depend on the
  // function under test.
  const auto expected = trellis::decode_image(resources::window_icon_png());
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->width, 32U);
  ASSERT_EQ(expected->height, 32U);

  const auto icon = make_default_window_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32U);
  EXPECT_EQ(icon->height, 32U);
  EXPECT_EQ(icon->pixels, expected->pixels);

  win32::ResourceIconCalls calls({{win32::kApplicationIconResource, *expected}});
  ASSERT_TRUE(load_default_window_icon(calls));
  EXPECT_EQ(calls.live_handles(), 0U) << "every handle released";

  // This set holds an image under resource 1 alone, so the lookup of 32512 fails with error 1814,
  // which is 0x716 in the code below.
  win32::ResourceIconCalls without({{1, *expected}});
  EXPECT_EQ(load_default_window_icon(without).error(),
            (IconError{static_cast<std::int32_t>(0x80070716), std::nullopt}))
      << "ERROR_RESOURCE_NAME_NOT_FOUND";
  EXPECT_EQ(without.live_handles(), 0U);
}

}  // namespace
}  // namespace brindell
