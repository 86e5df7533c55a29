// The image group through the page-command road.

#include <gtest/gtest.h>

#include <fstream>

#include "resources/resources.hpp"
#include "tests/platform/ipc/page_fixture.hpp"
#include "tests/support/process.hpp"

namespace trellis {
namespace {

using ImageGroup = testing::PageFixture;

// Gives the tray icon as a JSON list of numbers from 0 to 255, the form in which from_bytes takes
// its `bytes`.
Json png_bytes() {
  const auto png = brindell::resources::tray_icon_png();
  return Json(std::vector<std::uint8_t>(png.begin(), png.end()));
}

TEST_F(ImageGroup, ImagesAreMadeFromPixelsOrFilesAndRead) {
  const brindell::testing::TempDir dir;
  const auto file = dir.path() / "icon.png";
  {
    const auto png = brindell::resources::tray_icon_png();
    // The stream is a temporary that is closed at the end of this statement, so the whole file is
    // on disk before from_path reads it. Binary mode keeps the bytes as they are on platforms that
    // translate line ends.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
  }
  const std::string missing = (dir.path() / "none.png").string();
  run([&] {
    // The order of the rows matters, because each new resource takes the next number: the three
    // images get 1, 2 and 3. The failed calls use none up, so the menu made near the end is 4. An
    // image of 2x1 needs 2 * 1 * 4 = 8 bytes, so 3 bytes are refused; a width of 0 is refused
    // although an empty list would fit it. 300 does not fit a u8, and 4294967296 is one more than
    // a u32 holds.
    expect_answers({
        {"plugin:image|new", Json{{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}}, "1"},
        {"plugin:image|rgba", Json{{"rid", 1}}, "[1,2,3,4,5,6,7,8]"},
        {"plugin:image|size", Json{{"rid", 1}}, "{\"height\":1,\"width\":2}"},
        {"plugin:image|from_bytes", Json{{"bytes", png_bytes()}}, "2"},
        {"plugin:image|size", Json{{"rid", 2}}, "{\"height\":44,\"width\":44}"},
        {"plugin:image|from_path", Json{{"path", file.string()}}, "3"},
        {"plugin:image|size", Json{{"rid", 3}}, "{\"height\":44,\"width\":44}"},

        {"plugin:image|new", Json{{"rgba", {1, 2, 3}}, {"width", 2}, {"height", 1}},
         "error: 3 bytes are not the RGBA pixels of an image of 2x1"},
        {"plugin:image|new", Json{{"rgba", Json::array()}, {"width", 0}, {"height", 1}},
         "error: the image size 0x1 is not supported"},
        {"plugin:image|new", Json{{"rgba", {1, 300}}, {"width", 1}, {"height", 1}},
         "error: invalid args `rgba` for command `plugin:image|new`: invalid value: integer `300`, expected u8"},
        {"plugin:image|new", Json{{"rgba", "pixels"}, {"width", 1}, {"height", 1}},
         "error: invalid args `rgba` for command `plugin:image|new`: invalid type: string \"pixels\", expected a "
         "sequence"},
        {"plugin:image|new", Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}},
         "error: command plugin:image|new missing required key height"},
        {"plugin:image|new", Json{{"rgba", {1, 2, 3, 4}}, {"width", 4294967296}, {"height", 1}},
         "error: invalid args `width` for command `plugin:image|new`: invalid value: integer `4294967296`, "
         "expected u32"},
        {"plugin:image|from_bytes", Json{{"bytes", {1, 2, 3}}}, "error: the image is neither a PNG nor an ICO file"},
        {"plugin:image|from_path", Json{{"path", missing}},
         "error: the image file " + missing + " cannot be read: it is no file"},
        {"plugin:image|from_path", Json{{"path", dir.path().string()}},
         "error: the image file " + dir.path().string() + " cannot be read: it is no file"},
        {"plugin:image|from_path", Json::object(), "error: command plugin:image|from_path missing required key path"},
        {"plugin:image|rgba", Json{{"rid", 99}}, "error: resource 99 does not exist"},
        {"plugin:image|size", Json{{"rid", "1"}},
         "error: invalid args `rid` for command `plugin:image|size`: invalid type: string \"1\", expected u64"},
        {"plugin:menu|new", Json{{"kind", "Menu"}, {"options", Json::object()}}, "{\"id\":\"1\",\"rid\":4}"},
        {"plugin:image|rgba", Json{{"rid", 4}}, "error: resource 4 is not an image"},
    });
    // Numbers belong to the page that made the resource. The main window's page gets the same
    // answer for 1 as for a number that was never given out, so it cannot learn that the widget
    // has such an image.
    EXPECT_EQ(send("plugin:image|size", Json{{"rid", 1}}, main_), "error: resource 1 does not exist")
        << "another page's image is out of reach";
  });
}

}  // namespace
}  // namespace trellis
