// The catalogue as one constant table: what each of the 157 contents lines is, where its data
// lies, and the line itself. The texts stay readable UTF-8 here and become code page 437 bytes
// through one conversion, so a character the code page lacks shows up in the tests, not on screen.
#include "archive/catalogue_table.h"

#include <array>
#include <cstddef>
#include <optional>

#include "platform/cp437.h"
#include "records/archive_layout.h"

namespace tl2 {
namespace {

// Pictures: offsets relative to the picture area's start.
constexpr PictureSlice kPicture13{514'104, 20'394, 640, 480, 640, 0};
// The first two numbers are offset and length, and the slices join without a gap: 548,850 + 15,269
// = 564,119, where kPicture50 begins. A changed length therefore moves the offset of every slice
// that lies behind it.
constexpr PictureSlice kPicture49{548'850, 15'269, 320, 200, 320, 0};
constexpr PictureSlice kPicture50{564'119, 13'854, 320, 200, 320, 0};
constexpr PictureSlice kPicture51{577'973, 16'970, 320, 200, 320, 0};
constexpr PictureSlice kPicture52{594'943, 10'912, 320, 200, 320, 0};
// Offsets do not follow the item numbers. This slice ends at 469,334 + 30,860 = 500,194, where
// kPicture54 begins, and that one ends at 514,104, where kPicture13 begins.
constexpr PictureSlice kPicture53{469'334, 30'860, 640, 480, 640, 0};
constexpr PictureSlice kPicture54{500'194, 13'910, 320, 200, 320, 0};
constexpr PictureSlice kPicture55{534'498, 14'352, 640, 480, 640, 0};
// The fifth number, the mode, picks the viewer, not the picture's own size: ShowPictureItem tests
// it for 640, so this 288-wide picture goes to ShowPicture320 and the 300-wide kPicture128 to
// ShowPicture640.
constexpr PictureSlice kPicture81{605'855, 22'855, 288, 224, 320, 0};
// The last number becomes the viewer's xOffset. It is nonzero only here and in kPicture129, the
// two pictures narrower than the 640 columns of their mode.
constexpr PictureSlice kPicture128{235'509, 191'725, 300, 475, 640, 160};
// The lowest offset of the pictures: 81,052 + 154,457 = 235,509, where kPicture128 begins.
constexpr PictureSlice kPicture129{81'052, 154'457, 292, 473, 640, 150};
constexpr PictureSlice kPicture130{460'661, 8'673, 320, 200, 320, 0};
constexpr PictureSlice kPicture131{427'234, 33'427, 640, 480, 640, 0};
// The last slice of the run, ending at 628,710 + 4,075 = 632,785.
constexpr PictureSlice kPicture151{628'710, 4'075, 320, 200, 320, 0};

// The utilities' ZIPs, at absolute offsets. Two of them are written under a shorter name by the
// unpack-all than by a single save.
constexpr ArchiveSlice kXorCoderArchive{1'140'339, 1'425, "xorcoder.zip", "xorcoder.zip", 1};
// The four ZIPs join up too, in the order alarm clock, key definer, phone book, XOR coder:
// 1,092,728 + 1,410 = 1,094,138, where kPhoneBookArchive begins.
constexpr ArchiveSlice kKeyDefArchive{1'092'728, 1'410, "keydef.zip", "keydef.zip", 1};
// The first name is the one for a single save, the second the shorter one for the unpack-all. The
// two names must be kept apart here and in kPhoneBookArchive, while the other two archives repeat
// one name.
constexpr ArchiveSlice kAlarmClockArchive{1'071'760, 20'968, "alarmc10.zip", "aclock.zip", 13};
constexpr ArchiveSlice kPhoneBookArchive{1'094'138, 46'201, "tel_13.zip", "tel.zip", 5};

// A header has 0 pages, so it takes no room in the page count and the articles on both sides of it
// stay adjacent in the text area.
constexpr CatalogueItem Header(std::string_view line) {
  return {ItemKind::kHeader, 0, line};
}

// The page count does more than describe the article: ArticleFirstPageIndex adds up the counts of
// the lines before an article to find where it starts, so a wrong count shifts every article after
// it.
constexpr CatalogueItem Article(int32_t pages, std::string_view line) {
  return {ItemKind::kArticle, pages, line};
}

// A utility is an article as far as its kind goes, so it opens and counts its pages like one; only
// the archive pointer sets it apart. The item keeps the address of the slice, which must therefore
// have static storage, as the constants above have.
constexpr CatalogueItem Utility(int32_t pages, const ArchiveSlice& zip, std::string_view line) {
  return {ItemKind::kArticle, pages, line, nullptr, &zip};
}

// The slice is kept by address here as well. The 0 pages keep pictures out of the article page
// numbering.
constexpr CatalogueItem Picture(const PictureSlice& slice, std::string_view line) {
  return {ItemKind::kPicture, 0, line, &slice};
}

// This kind carries neither pages nor a slice: OpenItem answers it with PlaySample, and only when
// a sound device was chosen.
constexpr CatalogueItem Music(std::string_view line) {
  return {ItemKind::kMusic, 0, line};
}

// Entries: the title in columns 1..25, "/" in column 26, the author's tag.
constexpr CatalogueItem kItems[] = {
    // 1: The magazine's own introductory articles.
    Header("======== TOLIVARDO KETTô =========="),  // 1
    Article(2, "BEVEZETô                 /TL"),     // 2
    Article(2, "A MAGAZIN KEZELÉSE       /TL"),     // 3
    Article(3, "úJDONÅGOK                /TL"),     // 4
    Article(2, "KIK IS VAGYUNK MI        /TL "),    // 5
    Article(4, "LEVELEK A SZERKESZTôNEK  /TL"),     // 6
    Article(2, "ELôZô SZÅMUNKRóL         /KVARK"),  // 7
    Article(3, "HOGYAN KÉSZüLT A TL#2    /RETEK"),  // 8
    Article(1, "MUNKATÅRSAT KERESüNK     /TL"),     // 9
    Article(2, "PÅLYÅZAT: RAJZOLJ VELüNK /TL"),     // 10
    Article(1, "KöSZöNETNYILVÅNITÅS      /TL "),    // 11

    // 12: Humour, with its pictures.
    Header("============ HUMOR ================"),          // 12
    Picture(kPicture13, "HUMOROS NYITóKÉP         /!!!"),   // 13
    Article(3, "VICCEK A JÉGSZEKRÉNYBôL  /ZOKNI"),          // 14
    Article(2, "A LAMER NAPLóJA I.       /CSIGA"),          // 15
    Article(3, "HÅZI PROGRAMOZó KISOKOS  /PACA"),           // 16
    Article(2, "MURPHY TöRVÉNYEI PC-RE   /KOBAK"),          // 17
    Article(4, "SZÅMITóGÉPES SZóTÅR      /RETEK"),          // 18
    Article(2, "A TöKÉLETES FLOPPY       /ZOKNI "),         // 19
    Article(1, "ÅLLÅSHIRDETÉS A POKOLBóL /CSIGA"),          // 20
    Article(2, "HACKER-ÅLMOSKöNYV        /PACA"),           // 21
    Article(3, "BIOS-MESÉK FELNôTTEKNEK  /KOBAK"),          // 22
    Article(2, "HOGYAN NE VEGYüNK GÉPET  /TAPIR"),          // 23
    Article(3, "A VIRUS, AKI SZERETETT   /ZOKNI"),          // 24
    Article(2, "RENDSZERGAZDÅK TITKAI    /RETEK"),          // 25
    Article(3, "EGY NAP A SZERVIZBEN     /CSIGA "),         // 26
    Article(40, "REGÉNY: A FLOPPY LOVAGJA /PACA"),          // 27
    Article(2, "A LAMER NAPLóJA II.      /CSIGA"),          // 28
    Article(2, "KERESZTREJTVÉNY          /BRUMI"),          // 29
    Article(2, "WINCSI-HOROSZKóP         /BRUMI"),          // 30
    Article(3, "DOS-üZENETEK MAGYARUL    /KOBAK"),          // 31
    Article(3, "TECHNIKAI SEGITSÉG VONAL /TAPIR"),          // 32
    Article(2, "VERSEK A BILLENTYûZETRôL /MOKUS"),          // 33
    Article(4, "A NAGY EGÉRVADÅSZAT      /ZOKNI"),          // 34
    Article(3, "TV-PARóDIA: GÉPHÅZ       /PACA"),           // 35
    Article(2, "KöZMONDÅSOK BITEKBEN     /BRUMI "),         // 36
    Article(3, "A PROGRAMOZó ÉLETE       /KOBAK"),          // 37
    Article(2, "A GÉPTEREM TIZ PARANCSA  /RETEK"),          // 38
    Article(3, "KARÅCSONYI BEVÅSÅRLÅS    /CSIGA"),          // 39
    Article(2, "ÅLOM A 486-OSRóL         /MOKUS"),          // 40
    Article(3, "SZOFTVER-ÅLLATKERT       /TAPIR"),          // 41
    Article(2, "LICENC-SZERZôDÉS MÅSKÉPP /PACA"),           // 42
    Article(4, "HÅROM KIS MALAC A BBS-EN /BRUMI"),          // 43
    Article(2, "A HóNAP MELLÉFOGÅSA      /KOBAK"),          // 44
    Article(3, "HUMOR A FORRÅSKóDBAN     /RETEK"),          // 45
    Article(2, "SZERELMES LEVÉL A GÉPHEZ /MOKUS"),          // 46
    Article(3, "A LAMER NAPLóJA III.     /CSIGA"),          // 47
    Article(1, "KÉPEK, AMIKEN NEVETHETSZ /TL"),             // 48
    Picture(kPicture49, "RAJZ: A LAMER            /!!!"),   // 49
    Picture(kPicture50, "RAJZ: A HACKER           /!!!"),   // 50
    Picture(kPicture51, "RAJZ: A SZERKESZTô       /!!!"),   // 51
    Picture(kPicture52, "RAJZ: A ZENÉSZ           /!!!"),   // 52
    Picture(kPicture53, "NAGY KÉP: A GÉPTEREM     /!!!"),   // 53
    Picture(kPicture54, "RAJZ: A GRAFIKUS         /!!! "),  // 54
    Picture(kPicture55, "NAGY KÉP: BULI UTÅN      /!!!"),   // 55

    // 56: Lamers and the PC.
    Header("======== LAMEROK ÉS A PC =========="),   // 56
    Article(3, "MI AZ A CONFIG.SYS       /TAPIR"),   // 57
    Article(4, "AUTOEXEC.BAT KEZDôKNEK   /TAPIR"),   // 58
    Article(6, "MEMóRIA: EMS ÉS XMS      /KVARK"),   // 59
    Article(4, "A WINCSI KARBANTARTÅSA   /TAPIR"),   // 60
    Article(3, "VIRUSIRTÅS KEZDôKNEK     /KVARK"),   // 61
    Article(3, "HOGYAN TöMöRITSüNK       /MOKUS"),   // 62
    Article(2, "BILLENTYûZET-TRüKKöK     /TAPIR "),  // 63
    Article(3, "FÅJLKEZELôK ÉS MENüK     /KVARK"),   // 64
    Article(7, "GYIK: GYAKORI KÉRDÉSEK   /TL"),      // 65

    // 66: Spotlight on the PC.
    Header("====== REFLEKTORFÉNYBEN: A PC ====="),   // 66
    Article(5, "A 486-OS PROCESSZOROK    /KVARK"),   // 67
    Article(4, "VESA LOCAL BUS ÉS PCI    /KVARK"),   // 68
    Article(8, "HANGKÅRTYÅK TESZTJE      /BRUMI"),   // 69
    Article(4, "CD-ROM MEGHAJTóK         /KVARK "),  // 70
    Article(5, "SUPER VGA KÅRTYÅK        /PIXEL"),   // 71
    Article(6, "INTERJú A SZERVEZôKKEL   /TL"),      // 72
    Article(3, "ASSEMBLY 95 RESULTS      /TL"),      // 73
    Article(12, "BESZÅMOLó A PARTYRóL     /RETEK"),  // 74
    Article(4, "A DEMóK RANGSORA         /PIXEL"),   // 75
    Article(5, "MODEM ÉS BBS ALAPOK      /KVARK"),   // 76
    Article(3, "NYOMTATóK PIACA          /TAPIR"),   // 77
    Article(2, "MIT VEGYüNK KARÅCSONYRA  /TL"),      // 78

    // 79: Games without borders.
    Header("====== JÅTÉK HATÅROK NÉKLüL ======="),         // 79
    Article(7, "KALANDJÅTÉKOK 1995-BEN   /ZOKNI"),         // 80
    Picture(kPicture81, "EGY KÉP A JÅTÉKBóL       /!!!"),  // 81
    Article(4, "REPüLôSZIMULÅTOROK       /BRUMI"),         // 82
    Article(5, "STRATÉGIAI JÅTÉKOK       /KOBAK"),         // 83
    Article(3, "AUTóVERSENY A KÉPERNYôN  /RETEK"),         // 84
    Article(4, "3D-S LöVöLDöZÉSEK        /PACA"),          // 85
    Article(6, "JÅTÉKCSALÅSOK, KóDOK     /ZOKNI"),         // 86
    Article(4, "MAGYAR JÅTÉKFEJLESZTôK   /TL"),            // 87
    Article(3, "SPORTJÅTÉKOK TESZTJE     /BRUMI "),        // 88

    // 89: Assembly.
    Header("======= ASSEMBLY MûVELôDÉS ========"),   // 89
    Article(9, "ASSEMBLY KEZDôKNEK 2.    /KVARK"),   // 90
    Article(5, "MODE 13H ÉS A PIXELEK    /PIXEL"),   // 91
    Article(4, "PALETTA-TRüKKöK          /PIXEL"),   // 92
    Article(5, "GYORS VONALHúZÅS         /KVARK"),   // 93
    Article(10, "3D FORGATÅS FIXPONTOSAN  /PIXEL"),  // 94
    Article(6, "A TIMER MEGSZAKITÅS      /KVARK"),   // 95

    // 96: Curiosities of the wide world.
    Header("=== ÉRDEKESSÉGEK A NAGYVILÅGBóL ==="),   // 96
    Article(4, "HIREK A NAGYVILÅGBóL     /TL"),      // 97
    Article(8, "INTERNET ITTHON ÉS KINT  /KVARK"),   // 98
    Article(3, "VIRTUÅLIS VALóSÅG        /RETEK"),   // 99
    Article(3, "ROBOTOK A GYÅRBAN        /TAPIR"),   // 100
    Article(4, "A JöVô SZÅMITóGÉPE       /MOKUS"),   // 101
    Article(3, "ûRKUTATÅS ÉS A PC        /BRUMI"),   // 102
    Article(7, "MESTERSÉGES INTELLIGENCIA/KVARK"),   // 103
    Article(3, "SAKKGÉPEK A VILÅGBAN     /KOBAK"),   // 104
    Article(2, "A LEGKISEBB SZÅMITóGÉP   /TAPIR"),   // 105
    Article(2, "HOLOGRÅMOK               /RETEK "),  // 106
    Article(3, "A CD-ROM JöVôJE          /KVARK"),   // 107
    Article(4, "VIDEóJÅTÉK-MúZEUM        /ZOKNI"),   // 108
    Article(7, "A TITKOSITÅS TöRTÉNETE   /KVARK"),   // 109
    Article(4, "HÅLóZATOK A VILÅGON      /TAPIR"),   // 110
    Article(3, "FILMEK TRüKKJEI          /PIXEL"),   // 111
    Article(4, "SZÅMITóGÉPES ZENE RÉGEN  /BRUMI"),   // 112
    Article(2, "ELEKTRONIKUS PÉNZ        /KOBAK"),   // 113
    Article(2, "A MOBILTELEFON           /TAPIR"),   // 114
    Article(3, "DIGITÅLIS FÉNYKÉPEZôGÉP  /PIXEL"),   // 115
    Article(3, "EGÉSZSÉG A MONITOR ELôTT /MOKUS"),   // 116
    Article(4, "HACKEREK A BIRóSÅGON     /RETEK"),   // 117
    Article(3, "A SZOFTVERKALóZOK        /KOBAK"),   // 118
    Article(3, "JAPÅN ÉLETKÉPEK          /ZOKNI "),  // 119
    Article(2, "A HANGFELISMERÉS         /KVARK"),   // 120
    Article(2, "ÉRINTôKÉPERNYôK          /TAPIR"),   // 121
    Article(2, "LEMEZEK ÉLETTARTAMA      /RETEK"),   // 122
    Article(3, "A VILÅG LEGGYORSABB GÉPE /KVARK"),   // 123
    Article(2, "MûHOLDAS TV              /BRUMI"),   // 124
    Article(2, "SZÅMITóGÉP AZ AUTóBAN    /TAPIR"),   // 125
    Article(3, "FURCSA PERIFÉRIÅK        /MOKUS"),   // 126

    // 127: Decadence: the party pictures.
    Header("============ ZüLLÉS =============="),           // 127
    Picture(kPicture128, "KÉP: A PARTY HAJNALBAN   /!!!"),  // 128
    Picture(kPicture129, "KÉP: ALVó KóDEREK        /!!!"),  // 129
    Picture(kPicture130, "KÉP: A BüFÉ              /!!!"),  // 130
    Picture(kPicture131, "KÉP: A NAGYTEREM         /!!!"),  // 131
    Article(7, "ZüLLÉS-KRóNIKA           /RETEK"),          // 132
    Article(4, "EGY ÉJSZAKA A PARTYN     /CSIGA"),          // 133
    Article(2, "A MÅSNAPOSSÅG ELLEN      /PACA"),           // 134

    // 135: Music, with the music item.
    Header("===== A ZENE, A ZENE, A ZENE ====="),    // 135
    Article(99, "MODULOK, ZENÉK/TRACKEREK//BRUMI"),  // 136
    Article(4, "INTERJú EGY ZENÉSSZEL    /BRUMI"),   // 137
    Article(2, "A HóNAP MODULJA          /BRUMI "),  // 138
    Music("HALLGASD MEG: SCAT       /BRUMI"),        // 139
    Article(3, "HANGMINTÅK GYûJTÉSE      /BRUMI"),   // 140
    Article(3, "MIDI ÉS A PC             /MOKUS"),   // 141
    Article(2, "ZENEI TOPLISTA           /TL"),      // 142
    Article(3, "TRACKER-TIPPEK           /BRUMI"),   // 143

    // 144: The utility programs, each with its ZIP.
    Header("=========== HóMSERVER ============"),                       // 144
    Utility(3, kXorCoderArchive, "XOR FÅJLKóDOLó    [PRG]  /KVARK"),    // 145
    Utility(2, kKeyDefArchive, "BILLENTYûKIOSZTó  [PRG]  /TAPIR"),      // 146
    Utility(3, kAlarmClockArchive, "ÉBRESZTôóRA       [PRG]  /RETEK"),  // 147
    Utility(2, kPhoneBookArchive, "TELEFONKöNYV      [PRG]  /TAPIR "),  // 148

    // 149: Advertisements.
    Header("====== NA AKKOR HIRDESSüNK! ======"),           // 149
    Article(3, "APRóHIRDETÉSEK           /TL"),             // 150
    Picture(kPicture151, "KÉPES HIRDETÉS           /!!!"),  // 151
    Article(2, "ELADó GÉPEK, ALKATRÉSZEK /TL"),             // 152
    Article(1, "BBS-EK LISTÅJA           /KVARK"),          // 153
    Article(1, "CSERE-BERE, KERESEK      /TL"),             // 154
    Article(1, "KLUBOK ÉS TALÅLKOZóK     /TL "),            // 155

    // 156: The closing article.
    Header("============= KONYEC ============="),  // 156
    Article(1, "VISZONTLÅTÅSRA           /TL"),    // 157
};

// A line's place is its number, since item n is kItems[n - 1]. Adding or removing a line renumbers
// all that follow, and this check catches the changed count. It does not catch two lines swapped,
// which would also break constants that name a line by number, such as kMusicItem, 139.
static_assert(std::size(kItems) == kItemCount);

// Evaluated by the compiler for the check below it, so a page count that breaks the total stops
// the build. Two errors that cancel out, one page too many here and one too few there, still pass,
// though the articles between them would start on the wrong page.
constexpr int32_t TablePageTotal() {
  int32_t total = 0;
  for (const CatalogueItem& item : kItems) total += item.pageCount;
  return total;
}

// The articles fill the text area exactly, page after page.
static_assert(TablePageTotal() == kPageCount);

// What an item number outside 1..157 gets: a line that nobody can choose.
constexpr CatalogueItem kNoItem = Header("");

// Stands in for a character that code page 437 lacks. Ő, for instance, would come out as this
// mark, whereas the ô used in the lines has a byte of its own.
constexpr char kMissingCharacter = '?';

}  // namespace

// Item numbers count from 1: 1 gives kItems[0] and 157 gives kItems[156], while 0 and 158 give
// kNoItem. The reference points to constant data with static storage, so a caller may keep it for
// the whole run.
const CatalogueItem& CatalogueEntry(int n) {
  if (n < 1 || n > kItemCount) return kNoItem;
  return kItems[n - 1];
}

// A number outside the table gives kHeader, because kNoItem is built as a header.
ItemKind KindOf(int n) {
  return CatalogueEntry(n).kind;
}

// The index counts from 0 and is found by adding the pages of all lines before n. Item 2 starts at
// 0 and item 3 at 2. Item 14 starts at 22, since header 12 and picture 13 add nothing. Item 27
// starts at 54 and fills 54 to 93 with its 40 pages, so item 28 starts at 94.
int32_t ArticleFirstPageIndex(int n) {
  // This test also bounds the loop below: a number outside the table counts as a header and
  // returns -1 here, so kItems is only indexed for lines that exist. Callers must check for -1
  // before they turn the result into an offset.
  if (KindOf(n) != ItemKind::kArticle) return -1;
  int32_t page = 0;
  for (int m = 1; m < n; ++m) page += kItems[m - 1].pageCount;
  return page;
}

// After the conversion a character is one byte, so string positions equal screen columns. In item
// 3 the É takes two bytes in UTF-8 and puts the "/" at byte 27; in the result it is byte 26, the
// column the table promises.
std::string ContentsLineCp437(int n) {
  return Cp437FromTableText(CatalogueEntry(n).title);
}

// Each decoding step appends exactly one byte, whether or not the character could be mapped, so a
// bad character costs its own place but does not shift the columns after it.
std::string Cp437FromTableText(std::string_view utf8) {
  std::string out;
  // The UTF-8 size is enough room, as a character takes at least one byte there: item 3 has 29
  // bytes and gives 28.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Only this call moves pos, so the loop relies on it to advance each time, for malformed input
    // too.
    const std::optional<char32_t> u = pc::DecodeUtf8(utf8, pos);
    // Malformed UTF-8 and a character the code page lacks both end as an empty byte and are
    // treated alike from here on.
    const std::optional<uint8_t> byte = u ? pc::Cp437FromUnicode(*u) : std::nullopt;
    // The test asks whether a byte was found, not whether it is nonzero. Bytes from 128 up, such
    // as 0x90 for É, turn negative where char is signed, so code that compares or indexes with
    // them must cast back to an unsigned type first.
    out.push_back(byte ? static_cast<char>(*byte) : kMissingCharacter);
  }
  return out;
}

}  // namespace tl2
