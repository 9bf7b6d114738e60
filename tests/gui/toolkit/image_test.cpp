// Where pictures and files come from, and what happens when they are missing or damaged.
#include <algorithm>

#include "gui/toolkit/files/device_file.h"
#include "gui/toolkit/files/file_url.h"
#include "gui/toolkit/image_cache.h"
#include "gui/toolkit/surface.h"
#include "gui/toolkit/text_view.h"
#include "gui/toolkit/view.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stream.h"
#include "platform/uefi/private/picture_ids.h"
#include "tests/gui/toolkit/toolkit_test.h"

namespace {

using sim::Append;
using sim::Bytes;

constexpr EFI_GUID kOtherSet = "5D0C7E42-1B7A-4C59-9E31-7A2F6B8D0C14"_guid;
constexpr uint8_t kBaseline = 0xC0, kProgressive = 0xC2;

void AppendSegment(Bytes& file, uint8_t marker, const Bytes& payload) {
    // A segment's length counts its own two bytes but not the marker, high byte first: the 14
    // bytes of the JFIF payload give 16, written 0x00 0x10.
    const size_t length = payload.size() + 2;
    Append(file, Bytes{0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
    Append(file, payload);
}

// 17 x 9 and mid-grey: each Huffman table has the one code 0 for the symbol 0, so every block is two zero bits.
Bytes GreyJpeg(uint8_t frameMarker = kBaseline, uint8_t sampling = 0x22) {
    Bytes file = {0xFF, 0xD8};
    AppendSegment(file, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    AppendSegment(file, 0xE1, {0xFF, 0xDD, 0xFF, 0xC4, 0xFF, 0xD9});  // a thumbnail's markers are not ours
    for (const uint8_t table : {0, 1}) {
        // One byte for the table number and 64 divisors of 1.
        Bytes quantisation(65, 1);
        quantisation[0] = table;
        AppendSegment(file, 0xDB, quantisation);
    }
    // 8 bits a sample, height 9, width 17, then three components of id, sampling and quantisation
    // table. Sampling 0x22 gives the first component 2 x 2 blocks in every 16 x 16 unit, so 17
    // pixels need two units across.
    AppendSegment(file, frameMarker, {8, 0, 9, 0, 17, 3, 1, sampling, 0, 2, 0x11, 1, 3, 0x11, 1});
    for (const uint8_t table : {0x00, 0x01, 0x10, 0x11}) {
        // After the table number come 16 counts, one for each code length, and then the symbols.
        // The first count is 1, and the resize to 1 + 16 + 1 bytes fills in zeros for the other
        // counts and for the one symbol.
        Bytes huffman = {table, 1};
        huffman.resize(18);
        AppendSegment(file, 0xC4, huffman);
    }
    AppendSegment(file, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
    // Two units of six blocks at two bits a block make 24 bits, the three zero bytes; 0xFF 0xD9
    // ends the picture.
    Append(file, Bytes{0, 0, 0, 0xFF, 0xD9});
    return file;
}

// Stands in front of the board's image set and serves its arrow for the ids from 2384 on.
class ImageTest : public ToolkitTest {
protected:
    // The arrow has to be fetched before GetImage is replaced, since Serve would only hand arrow_
    // back to itself. The list is static and still holds the requests of the test before.
    void PrepareFirmware() override {
        auto* resources = LocateProtocol<ImageResourceProtocol>();
        resources->GetImage(&DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW, &arrow_, &arrowSize_);
        requests.clear();
        // A plain request is noted as "2384", an indexed one as "2390,28,5", so the list also
        // shows which of the two functions was called.
        resources->GetImage = [](const EFI_GUID*, uint16_t id, const void** data, size_t* size) {
            return Serve(sim::Printf("%d", id), id, data, size);
        };
        resources->GetIndexedImage = [](const EFI_GUID*, uint16_t id, uint32_t count, uint32_t index, const void** data,
                                        size_t* size) {
            return Serve(sim::Printf("%d,%d,%d", id, count, index), id, data, size);
        };
    }

    static Bytes ArrowPng() {
        return {static_cast<const uint8_t*>(arrow_), static_cast<const uint8_t*>(arrow_) + arrowSize_};
    }
    static CImageCache& Cache() { return CImageCache::Instance(); }

    static inline std::vector<std::string> requests;

private:
    // Has three outcomes by id: 1 fails, 2384 and above give the arrow, and the others report
    // success and a size with null data.
    static EFI_STATUS Serve(const std::string& request, uint16_t id, const void** data, size_t* size) {
        requests.push_back(request);
        *data = id >= 2384 ? arrow_ : nullptr;
        *size = arrowSize_;
        return id == 1 ? EFI_NOT_FOUND : EFI_SUCCESS;
    }

    static inline const void* arrow_;
    static inline size_t arrowSize_;
};

TEST_F(ImageTest, APictureIsLoadedOnceForEachSet) {
    CView* view = AddView(page, 0, 0, 32, 32);
    // The screen's cursor shows the same picture, so both views must get one bitmap from one
    // request.
    view->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW);
    ASSERT_NE(view->GetImage(), nullptr);
    EXPECT_EQ(view->GetImage(), CScreen::Instance().cursor->GetView()->GetImage());
    EXPECT_EQ(requests.size(), 1u);
    // The set is part of the cache's key: the same id in another set is another picture.
    EXPECT_NE(Cache().GetFromSet(kOtherSet, PICTURE_CURSOR_ARROW), view->GetImage());

    requests.clear();
    // Ids inside two runs are asked for by index: 2390 becomes 5, counted from 2385, and 2444
    // becomes 29, counted from 2415. 2384 and 2445 lie just outside the runs and are asked for
    // plainly.
    for (const uint16_t id : {2384, 2390, 2415, 2444, 2445}) EXPECT_NE(Cache().GetFromSet(kOtherSet, id), nullptr);
    EXPECT_EQ(requests, (std::vector<std::string>{"2384", "2390,28,5", "2415,28,0", "2444,28,29", "2445"}));
}

TEST_F(ImageTest, AMissingPictureDrawsNothingAndIsAskedForAgain) {
    requests.clear();
    CView* view = AddView(page, 0, 0, 32, 32);
    view->SetShowImage(true);
    for (const uint16_t id : {1, 1, 2}) {  // 2 has a size but no data
        view->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, id);
        Pass();
        EXPECT_EQ(CountPixels({0, 0, 32, 32}, 0), 32 * 32);
    }
    // 1 is listed twice because a failed load is not remembered: setting the id again asks the
    // firmware again.
    EXPECT_EQ(requests, (std::vector<std::string>{"1", "1", "2"}));
}

// Pages are built before they are shown, and most are never shown.
TEST_F(ImageTest, APictureIsDecodedWhenItsViewIsFirstDrawn) {
    requests.clear();
    CView* view = AddView(page, 0, 0, 32, 32);
    view->SetShowImage(true);
    view->SetVisible(false);
    // Replaced by the next call before anything is drawn, so 2445 must never be requested.
    view->SetImageFromSet(kOtherSet, 2445);
    view->SetImageFromSet(kOtherSet, 2384);
    // Answered from the set and id that the view holds; the empty list below shows that asking
    // loads nothing.
    EXPECT_TRUE(view->ShowsImageFromSet(kOtherSet, 2384));
    EXPECT_FALSE(view->ShowsImageFromSet(kOtherSet, 2445));
    Pass();
    EXPECT_TRUE(requests.empty()) << "hidden";

    view->SetVisible(true);
    Pass();
    EXPECT_EQ(requests, std::vector<std::string>{"2384"}) << "only the picture that it shows";
    EXPECT_NE(CountPixels({0, 0, 32, 32}, 0), 32 * 32);
    EXPECT_EQ(view->GetImage(), Cache().GetFromSet(kOtherSet, 2384));
}

TEST_F(ImageTest, NewPixelsReplaceTheOldOnesForEveryView) {
    CView* first = AddView(page, 0, 0, 1, 1);
    CView* second = AddView(page, 1, 0, 1, 1);
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    first->SetImagePixels(&red, sizeof red, kOtherSet);
    // Both views store under the key kOtherSet, so blue takes the place of red for the first view
    // too. Only the first view shows its image, so the pixel at 0, 0 can come from no other.
    second->SetImagePixels(&blue, sizeof blue, kOtherSet);
    first->SetShowImage(true);
    Pass();
    EXPECT_EQ(Pixel(0, 0), 0x0000FFu);
}

// A picture of a set that fills its view with nothing over it is shown from the cache's own pixels; whatever draws
// over it, or a colour under it, gets a surface of its own, and the shared pixels stay as decoded.
TEST_F(ImageTest, APictureIsSharedOnlyWhileNothingDrawsOnIt) {
    const SkBitmap* arrow = Cache().GetFromSet(kOtherSet, 2384);
    ASSERT_TRUE(arrow && arrow->getPixels() && arrow->width() == 32);
    // A copy taken before anything is drawn, for the comparison at the end. Row height() is one
    // past the last row and serves only as the end of the range.
    const std::vector<uint32_t> decoded(arrow->getPixels(), arrow->getAddr32(0, arrow->height()));
    const auto shows = [&](CView* view) {
        view->SetShowImage(true);
        view->SetImageFromSet(kOtherSet, 2384);
        return view;
    };
    const auto shares = [&](const CView* view) {
        // Compares addresses, because a surface holding a copy of the picture would look the same
        // on the screen.
        return view->GetSurface() && view->GetSurface()->bitmap.getPixels() == arrow->getPixels();
    };
    CView* plain = shows(AddView(page, 0, 0, 32, 32));
    // Twice as wide as the picture, so it needs a surface to scale into.
    CView* scaled = shows(AddView(page, 40, 0, 64, 32));
    auto* text = Add<CTextView>(page, 110, 0, 32, 32);
    shows(text->GetView());
    text->SetText(u"W");
    CView* pixels = AddView(page, 150, 0, 1, 1);
    const uint32_t red = 0xFFFF0000;
    pixels->SetImagePixels(&red, sizeof red, kOtherSet);
    pixels->SetShowImage(true);
    Pass();
    const auto screen = [&] {
        std::vector<uint32_t> shown;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) shown.push_back(Pixel(x, y));
        }
        return shown;
    };
    const std::vector<uint32_t> before = screen();
    EXPECT_TRUE(shares(plain));
    EXPECT_FALSE(shares(scaled));
    EXPECT_FALSE(shares(text->GetView())) << "its text is drawn over the picture";
    EXPECT_NE(pixels->GetSurface(), nullptr);
    EXPECT_EQ(pixels->GetSurface()->SharedPicture(), nullptr) << "pixels that a view gives are replaced and freed";

    // An opaque blue under the picture shows through wherever the arrow is transparent, so the
    // screen changes and the view must leave the shared pixels. Colour 0 brings the sharing back.
    plain->SetBackColor(0xFF0000FF);
    Pass();
    EXPECT_FALSE(shares(plain));
    EXPECT_NE(screen(), before);
    plain->SetBackColor(0);
    Pass();
    EXPECT_TRUE(shares(plain));
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(std::vector<uint32_t>(arrow->getPixels(), arrow->getAddr32(0, arrow->height())), decoded);
}

TEST_F(ImageTest, AFileIsSoughtOnTheDriversVolumeFirst) {
    const std::vector<EFI_HANDLE> volumes = HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid);
    // Makes volume 1 the driver's own, so that the expected order differs from the plain order of
    // the handles.
    HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle)->DeviceHandle = volumes.at(1);
    std::string tried;
    for (sim::Drive& drive : machine.drives) {
        // The digit is the volume's place in the handle list, which need not be the drive's place
        // in the machine.
        const char digit = '0' + (std::ranges::find(volumes, drive.partitionHandle) - volumes.begin());
        // Only volume 2 has the file, so the search has to pass through the other two before it
        // succeeds.
        if (digit == '2') drive.files.Write(u"\\a.png", ArrowPng());
        drive.files.before = [&tried, digit](sim::FileSystem::Operation operation, std::u16string_view) {
            if (operation == sim::FileSystem::Operation::Open) tried += digit;
            return EFI_SUCCESS;
        };
    }
    const SkBitmap* bitmap = Cache().GetByName("file://a.png");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 32);
    EXPECT_EQ(Cache().GetByName("file://a.png"), bitmap);
    // Volume 1, then 0, then 2. The second GetByName adds no digit, as it is answered from the
    // cache.
    EXPECT_EQ(tried, "102");
    EXPECT_NE(Cache().GetByName("FILE://fs2:\\a.png"), nullptr);
    // A name with a volume in it adds 1 and 2: the driver's volume is still tried first, and
    // volume 0 is passed over.
    EXPECT_EQ(tried, "10212");
    for (sim::Drive& drive : machine.drives) EXPECT_EQ(drive.files.OpenHandles(), 0u);
}

TEST_F(ImageTest, NamesThatDoNotOpen) {
    const std::string longName = "file://" + std::string(600, 'a');
    // The plain name is case-sensitive, as DroidSans.ttf does open in the next test, and the
    // scheme needs both slashes. The volume number has twenty digits, more than 64 bits can hold.
    for (const char* name :
         {"droidsans.ttf", "file:/DroidSans.ttf", "", "file://fs99999999999999999999:\\a", longName.c_str()}) {
        EXPECT_EQ(sk_fopen(name, FILE_OPEN_READ), nullptr) << name;
    }
    for (const char* name : {"zz0:\\a", "a.png", "fs:\\a", "fv9:x", "l0:", "b0:FFFFFFFFFFFF"}) {
        EXPECT_EQ(OpenDeviceFile(name, EFI_FILE_MODE_READ), nullptr) << name;
    }
}

TEST_F(ImageTest, ReadsAreWholeOrNothing) {
    machine.Stick().files.Write(u"\\data", Bytes(300));
    for (const char* name : {"DroidSans.ttf", "file://data"}) {
        SkFILEStream stream(name);
        ASSERT_TRUE(stream.isValid()) << name;
        uint8_t buffer[10];
        EXPECT_EQ(stream.read(nullptr, 100), 100u);
        // A null buffer skips. 100 bytes and then length - 105 leave exactly five: for the 300
        // bytes of data, 100 + 195 = 295.
        EXPECT_NE(stream.read(nullptr, stream.getLength() - 105), 0u);
        // Asking for ten of the last five gives nothing and must not move the position, or the
        // next read would come up short.
        EXPECT_EQ(stream.read(buffer, 10), 0u);
        EXPECT_EQ(stream.read(buffer, 5), 5u);
    }
    SkFILEStream stream("file://data");
    // Set after the stream is open, so that the read fails and not the opening.
    machine.Stick().files.Fail(sim::FileSystem::Operation::Read);
    uint8_t byte;
    EXPECT_EQ(stream.read(&byte, 1), 0u);
}

TEST_F(ImageTest, DeviceNamesReachLabelsFirmwareFilesAndSectors) {
    const Bytes content = {1, 2, 3, 4};
    machine.Stick().files.label = u"MY KEY";
    machine.Stick().files.Write(u"\\data", content);
    machine.Flash().Put(kOtherSet, content);
    Bytes sector(512);
    std::ranges::copy(content, sector.begin() + 0x10);
    // Block 1 starts at byte 512, or 0x200, so the content lies at 0x210. The name b0:210:4 below
    // gives that offset in hexadecimal and then the length.
    machine.drives.front().blocks[1] = sector;
    // A name longer than any the firmware takes opens nothing, though the file is there.
    const std::string prefix = "MY_KEY:\\";
    // The limit counts the whole name with its eight-character prefix, so the first length just
    // fits and the second is one too long.
    for (const size_t length : {kMaxFileNameLength - prefix.size(), kMaxFileNameLength - prefix.size() + 1}) {
        const std::string fileName(length, 'a');
        machine.Stick().files.Write(u"\\" + std::u16string(fileName.begin(), fileName.end()), content);
        EXPECT_EQ(OpenDeviceFile(prefix + fileName, EFI_FILE_MODE_READ) != nullptr,
                  prefix.size() + length <= kMaxFileNameLength);
    }
    // The label's space is written as an underscore. The GUID is taken in either case and without
    // its first hyphen.
    for (const char* name : {"MY_KEY:\\data", "FV0:5d0c7e421B7A-4C59-9E31-7A2F6B8D0C14:19", "b0:210:4"}) {
        const auto file = OpenDeviceFile(name, EFI_FILE_MODE_READ);
        ASSERT_NE(file, nullptr) << name;
        Bytes read(file->Size());
        EXPECT_EQ(file->Read(read), EFI_SUCCESS);
        EXPECT_EQ(read, content) << name;
    }
}

class PlaceholderTest : public ImageTest {
protected:
    void PrepareFirmware() override {
        // Has to come first, since ArrowPng copies the bytes that it fetches.
        ImageTest::PrepareFirmware();
        machine.Stick().files.Write(u"\\invalid.png", ArrowPng());
    }

    const SkBitmap* Load(const Bytes& picture) {
        // Each picture gets a GUID of its own, or the cache would answer with the bitmap of the
        // call before.
        ++file_.Data1;
        machine.Flash().Put(file_, picture);
        return Cache().GetFromSet(file_, 0);
    }

private:
    EFI_GUID file_ = kOtherSet;
};

TEST_F(PlaceholderTest, JpegPicturesDecodeOrGiveThePlaceholder) {
    const SkBitmap* placeholder = Cache().GetByName("file://missing.png");
    ASSERT_NE(placeholder, nullptr);
    const Bytes whole = GreyJpeg();
    const SkBitmap* grey = Load(whole);
    ASSERT_EQ(grey->bounds(), SkIRect::MakeWH(17, 9));
    // With every coefficient zero, each sample is the middle value 0x80. The pixel at 16, 8 is the
    // last one and lies in the second unit.
    EXPECT_EQ(*grey->getAddr32(0, 0), 0xFF808080);
    EXPECT_EQ(*grey->getAddr32(16, 8), 0xFF808080);

    EXPECT_EQ(Load(GreyJpeg(kProgressive)), placeholder);
    // 0x21 halves the colour across but not down, a layout that is expected to be refused.
    EXPECT_EQ(Load(GreyJpeg(kBaseline, 0x21)), placeholder);
    // The last five bytes are the three of image data and the end marker, so each of these lengths
    // cuts the file before its scan header is complete.
    for (size_t length = 1; length < whole.size() - 5; ++length) {
        EXPECT_EQ(Load({whole.begin(), whole.begin() + length}), placeholder) << length;
    }
    // 7 + 249 makes a name of 256 characters, which must end in the placeholder like any other
    // name that does not open.
    EXPECT_EQ(Cache().GetByName(("file://" + std::string(249, 'a')).c_str()), placeholder);
}

}  // namespace
