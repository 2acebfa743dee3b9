// The demo's article pages: the page sizes planned so that the layout's telling rows come out
// exact, fifteen articles written for the reader of 1995, and the rest made from sentences of
// each rovat, all cut to those sizes. The text is Hungarian as the magazine's code page 437 can
// write it: ő and ű become ô and û, the capitals it lacks their nearest neighbours.
//
// The pages use the reader's rules on purpose: most articles end their lines with CR LF, RETEK's
// with CR alone; paragraphs open with a TAB; the greeting of the first article is one long line
// that a reader fresh from the start sees wrapped at 79 characters; the last page of the Murphy
// article is a line too long for the screen, as its last law says; and two pages leave room for
// the pictures the reader puts on them.
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string_view>

#include "archive/archive_layout.h"
#include "archive/catalogue_table.h"
#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

// Items whose first page, page count and text length the layout fixes; the pages between them
// share the rest evenly.
struct FixedArticle {
  int firstPage;
  int pages;
  int32_t firstOffset;
  int32_t length;
};
constexpr std::array<FixedArticle, 6> kFixedArticles = {{
    {0, 2, 640'688, 1'780},      // item 2
    {2, 2, 642'468, 2'036},      // item 3
    {54, 40, 683'948, 13'607},   // item 27
    {431, 99, 988'486, 46'622},  // item 136
    {547, 3, 1'054'356, 2'133},  // item 145
    {565, 1, 1'069'121, 375},    // item 157
}};

struct Anchor {
  int page;
  int32_t offset;
};

std::vector<Anchor> PageAnchors() {
  std::vector<Anchor> anchors;
  for (const FixedArticle& article : kFixedArticles) {
    anchors.push_back({article.firstPage, article.firstOffset});
    anchors.push_back({article.firstPage + article.pages, article.firstOffset + article.length});
  }
  std::sort(anchors.begin(), anchors.end(),
            [](const Anchor& a, const Anchor& b) { return a.page < b.page; });
  anchors.erase(std::unique(anchors.begin(), anchors.end(),
                            [](const Anchor& a, const Anchor& b) { return a.page == b.page; }),
                anchors.end());
  return anchors;
}

// ---------------------------------------------------------------------------------------------
// The hand-written articles. Markup, one source line each: a plain line is a paragraph that is
// wrapped to the page width; "=" starts a line kept as it is; ">" starts a line kept as it is
// even beyond the reader's 79 characters; "~~" starts the next page; an empty line stays empty.

constexpr std::string_view kIntroduction =
    R"(>Kedves Olvasó! Szeretettel köszöntünk a TOLIVARDO második számában: ez a lemez a Te újságod, olvasd, nézd, hallgasd és másold tovább bátran!
	Fél év telt el az első szám óta, és közben sok minden történt. Új gépek, új játékok, új zenék, és persze új munkatársak. A lemezen most 130 cikket, 14 képet, egy intrót és négy kis programot találsz, mindezt egyetlen EXE fájlban.
	Az újságot nem kell telepíteni: elég, ha a TL#2.EXE fájl az aktuális könyvtárban van. Az első indításkor a program megkérdezi, milyen hangkártyád és milyen Super VGA kártyád van. A válaszokat a TL2.CFG fájlba írja, így legközelebb már nem kérdez.
=Gyorsan a billentyűkről:
=	Fel, Le        a tartalomjegyzékben mozog
=	Bal, Jobb      lapoz (a cikkekben is)
=	Enter          megnyitja a kiválasztott cikket
=	Esc            vissza, illetve kilépés
=	F1 F2 F3       beállítások, zene, mentés
~~
	A részletes használati utasítást a következő cikkben, A MAGAZIN KEZELÉSE címszó alatt találod. Aki egérrel szeret dolgozni, az is jól jár: a képernyő alján lévő gombok mindegyike kattintásra is működik.

	Ebben a számban a humor rovat lett a legvastagabb. A zenei rovatban óriási modul-összeállítás vár, a PC-s rovatban pedig a hangkártyákat és a Super VGA kártyákat vettük górcső alá.
=
=A szerkesztőség nevében:
=
=        BAGOLY & SUSZTER
=
=Jó olvasást kívánunk!
=
=
=
=Ha valami nem működik, írj nekünk,
=a címünket a lemez végén találod.
	A következő szám várhatóan karácsonyra jelenik meg. Addig is: másold, add tovább, és ne feledd, a TOLIVARDO ingyenes, de nem gazdátlan!
)";

constexpr std::string_view kHandling =
    R"(	A TOLIVARDO egyetlen programból áll, a TL#2.EXE-ből. Indítsd el abból a könyvtárból, ahol van, mert a program a saját fájljából olvassa a cikkeket, a képeket és a zenét.
=
=A tartalomjegyzék
	Négy oldalon sorakoznak a rovatok és a cikkek. A piros keretet a Fel és Le nyilakkal mozgathatod, a Bal és Jobb nyíl a tartalomjegyzék oldalai között lapoz. Az Enter megnyitja a cikket, a képet vagy a zenét. Egérrel: kattints a kívánt sorra.
=
=A cikkekben
=	Jobb nyíl      következő oldal
=	Bal nyíl       előző oldal
=	F2             zene ki / be
=	Esc            vissza a tartalomhoz
	Az oldal tetején a cikk címe és az oldalszám látható, például 2/5: ez az ötoldalas cikk második oldala.
~~
=A gombsor
	A képernyő alján lévő gombok balról jobbra: előző oldal, beállítások, vissza, zene, mentés, kilépés a DOS-ba, és végül a következő oldal.
=
=Mentés lemezre
	Az F3 (vagy a floppy gomb) bekapcsolja a mentés módot. Ilyenkor a kiválasztott cikk nem jelenik meg, hanem szöveges fájlként a lemezre kerül, TL_2_szám.TXT néven. A képek PCX fájlként, a programok ZIP fájlként menthetők ki.
=
=Beállítások
	Az F1 a beállító panelt nyitja meg: itt a zene hangereje, a keverési frekvencia, a háttérzene és a szöveg fényereje állítható. A beállításokat kilépéskor a TL2.CFG fájlba mentjük. Aki újra akarja kezdeni, törölje ezt a fájlt.
=
=Kilépés
	Esc a tartalomjegyzékben, vagy a DOS feliratú gomb. A program ilyenkor elmenti a beállításokat és visszaadja a gépet.
)";

constexpr std::string_view kWhoWeAre = R"(=Kik is vagyunk mi? Jogos kérdés.
=
=A TOLIVARDO egy maroknyi fiatal lemezes újságja,
=akik a PC-t nem csak munkára használják.
=
=
=
=A fenti logó a csapat jelvénye, BAGOLY rajzolta.
	A két szerkesztő, BAGOLY és SUSZTER, éjszakánként rakja össze a lemezt. A cikkeket tíz munkatársunk írja: KVARK a hardver és az assembly szakértője, RETEK a humoré, CSIGA a lamer napló gazdája, PACA regényt ír, KOBAK mindenről van véleménye, ZOKNI játszik, TAPIR segít a kezdőknek, MOKUS verseket ír, BRUMI zenél, PIXEL pedig rajzol és programoz.
~~
	Mindannyian önkéntesek vagyunk, a lemezt ingyen terjesztjük. Pénzt nem kérünk, csak annyit, hogy ha tetszik, másold le a barátaidnak is.
	A csapat nagy része egy gimnáziumi számítógépes szakkörből nőtt ki. Ott találkoztunk először egy XT-vel, amelyen még két floppy volt és semmi winchester. Azóta a gépek nőttek, mi is, de a lelkesedés maradt.
	Az első szám nyáron készült, három hét alatt, egy 386-oson, amelynek a ventilátora úgy zúgott, mint egy porszívó. Ez a szám már két gépen, kényelmesebben, de ugyanúgy éjszakánként.
	Munkatársakat mindig keresünk. Ha tudsz írni, rajzolni vagy zenélni, jelentkezz! A részleteket a MUNKATÅRSAT KERESüNK című cikkben olvashatod.
)";

constexpr std::string_view kHowMade =
    R"(	Sokan kérdezték, hogyan fér el egyetlen EXE fájlban egy egész újság. A titok egyszerű: a program után egymás mögé fűztük a tartalmat, és a program a saját fájljából, rögzített helyekről olvassa be.
=
=A képek: PCX
	A képek PCX formátumúak, 256 színnel. A PCX sorfolytonos, egyszerű futáshossz-kódolást használ: ha egy bájt felső két bitje be van állítva, az alsó hat bit ismétlésszámot ad, a következő bájt pedig a szín. A fájl végén 768 bájt a paletta.
=
=Az intró: FLI
	Az animáció FLI fájl, 320x200-as képekkel. Minden képkocka csak azt tárolja, ami az előzőhöz képest változott, így egy húszmásodperces animáció is elfér százhúsz kilobájtban.
~~
=A zene: MOD
	A zenék négycsatornás modulok. Egy modul a hangmintákból és a kottából áll: a kotta mintákra (pattern) oszlik, minden minta 64 sorból, minden sor négy hangból. A modulokat egy rezidens lejátszó szólaltatja meg, a háttérben, az időzítő megszakításából.
=
=A programok: ZIP
	A hasznos programokat ZIP archívumban tettük a lemezre. Mentés módban a program kiírja az archívumot, utána bármelyik kicsomagolóval kibonthatod.
=
=A szöveg
	A cikkek szövege enyhén kódolva van, hogy ne lehessen egy szövegszerkesztővel belenyúlni. Ennyi titok mindenkinek jár.
~~
	A tartalomjegyzék, a gombok és a fejléc egyetlen 640x480-as képből készülnek: a program induláskor kivágja belőle a darabokat. Ezért tűnik úgy, mintha a kép mozogna, amikor megnyomsz egy gombot.
	Az egészet egy 386-oson írtuk, két hónap alatt, esténként. A végén derült ki, hogy a fájl egy bájttal sem lehet hosszabb, mint amennyi a lemezre fér.
)";

constexpr std::string_view kLamerDiary = R"(=Hétfő
	Megvettem életem első számítógépét. Az eladó azt mondta, 486-os, de a dobozon csak egy szám van, és az 386. Biztos elírták.
=Kedd
	Bekapcsoltam. Kiírta, hogy C:\>, és azóta vár. Én is várok. Egyikünk sem enged.
=Szerda
	A szomszéd fiú megmutatta, hogy be kell gépelni valamit. Beírtam, hogy JÁTÉK. Azt mondta, Bad command or file name. Szerintem ő a bad.
~~
=Csütörtök
	Megtaláltam a FORMAT parancsot. Nagyon gyors volt, és utána sokkal több hely lett a lemezen. Igaz, a játékok is eltűntek, de a hely az hely.
=Péntek
	Kaptam egy floppyt a TOLIVARDÓval. Az egér végre csinál valamit: lapoz! Anyám szerint ez az első hasznos dolog, amit a géppel csinálok.
=Szombat
	Elolvastam a kézikönyvet. Az első oldalt. A többit jövő héten, mert most a Murphy-törvényeket olvasom, azok rövidebbek.
=                                        CSIGA
)";

constexpr std::string_view kWanted =
    R"(	Munkatársat keresünk! Ha tudsz magyarul írni, és van mondanivalód a gépekről, a játékokról vagy a zenéről, közénk a helyed.
	Keresünk grafikust, aki 256 színben is gondolkodik, zenészt, aki a trackert nem tartja hangszernek, de mégis azon játszik, és programozót, aki nem fél a megszakításoktól.
	A cikkeket sima ASCII szövegként várjuk, 78 karakteres sorokkal. A rajzokat PCX-ben, a zenéket MOD-ban. Fizetni nem tudunk, de a neved ott lesz a stáblistán!
	Lemezt a szerkesztőség címére küldhetsz; ha bélyeges borítékot is mellékelsz, visszaküldjük, rajta a legújabb számmal.
)";

constexpr std::string_view kMurphy = R"(=1. Ha egy program működik, akkor elavult.
=2. Minden programban van még egy hiba.
=3. Ha kijavítod, lesz helyette kettő.
=4. A floppy mindig az utolsó szektornál hal meg.
=5. A mentés gomb akkor jut eszedbe, amikor
=   már elment az áram.
=6. A hiba mindig a más által írt részben van,
=   amíg be nem bizonyosodik az ellenkezője.
=7. A kézikönyvet csak a végén olvassuk el.
=8. Amit a szervizben bemutatnál, az otthon
=   sosem romlik el.
=9. A gép pontosan akkor fagy le, amikor
=   nem mentettél.
=10. A jumper mindig a kártya alján van.
=11. Ha valami nem fér a memóriába, az a
=    legfontosabb rezidens program.
~~
=12. Minden kábel egy centivel rövidebb a kelleténél.
=
=13. A legfontosabb fájl neve mindig *.BAK.
=
=14. A DEL *.* után jut eszedbe, hol álltál.
=
=15. A vírusirtó azt találja meg, amit letöröltél.
=
=16. A gép a határidő előtti éjszakán romlik el.
=
=17. A modem az utolsó kilobájtnál bont.
=
=18. Egy új gép fél év alatt lassú lesz.
=
=19. A nyomtató az utolsó oldalnál fogy ki.
=
=20. Az egér a legszebb rajz közepén akad meg.
=
=21. A billentyűzetre ömlött kávé mindig cukros.
=
=22. Egy lemezes újság oldala mindig egy sorral
=    hosszabb, mint amennyi a képernyőre fér.
=
=23. Ezt a sort már senki sem olvassa el.
=
=                        Gyűjtötte: KOBAK
)";

constexpr std::string_view kSoundCards =
    R"(	Hangkártya nélkül a PC csak sípolni tud. A belső hangszóró ugyan képes digitális hangot is kiadni, de halkan, recsegve, és közben a gép mással alig foglalkozhat. Ebben a tesztben a ma kapható kártyákat hallgattuk meg.
=
=Az alapok
	Egy hangkártya két dolgot tud: FM-szintézissel zenét kelt, és digitalizált mintákat játszik le (DAC). A zenéhez az OPL2 vagy OPL3 chip szolgál, a mintákhoz a DMA-csatorna. A kártya beállításai: port (általában 220h), megszakítás (IRQ 5 vagy 7) és DMA (1).
=
=A nyolcbites klasszikus
	Az első igazán elterjedt kártya nyolcbites, monó, legfeljebb 22 kHz-en játszik. Minden játék ismeri, ezért ma is jó választás, ha kevés a pénz.
~~
=A tizenhat bites sztereó
	Az újabb kártyák 44 kHz-en, sztereóban, 16 biten szólnak, mint egy CD. Az árkülönbség ma már nem nagy: aki most vesz, ilyet vegyen.
=
=Hullámtáblás kártyák
	A drága kártyák nem FM-szintézissel dolgoznak, hanem valódi hangszerek felvett hangjával. A MIDI zene ezeken gyönyörű, a modulokhoz viszont nem kell ilyen: a modul a saját mintáit hozza magával.
=
=A párhuzamos porti DAC
	A legolcsóbb megoldás egy ellenállás-létra a nyomtatóporton. Tíz forint alkatrész, egy délután forrasztás, és a modulok meglepően jól szólnak rajta. A TOLIVARDO is támogatja.
=
=Összegzés
	Modulok hallgatásához bármelyik kártya jó, a keverési frekvencia számít igazán: 22 kHz fölött már alig hallani különbséget.
)";

constexpr std::string_view kSuperVga =
    R"(	A VGA kártya 320x200-as felbontásban tud 256 színt, 640x480-ban már csak 16-ot. Aki ennél többet akar, annak Super VGA kártya kell. A baj az, hogy minden gyártó másképp csinálta.
=
=A bankváltás
	A képernyő memóriája 64 kilobájtos ablakon át látszik. Egy 640x480-as, 256 színű kép 300 kilobájt, ezért a kártyán bankokat kell váltani, és ezt minden chip más regiszterrel teszi. A TOLIVARDO induláskor ezért kérdezi meg, milyen kártyád van.
=
=A VESA szabvány
	A VESA BIOS-bővítés egységes felületet ad: a program a BIOS-tól kérdezi meg a módokat, és a BIOS-on át vált bankot. Ez kényelmes, de lassú, ezért jelöltük a választólistán /SLOW/ felirattal. Ha a kártyád nem szerepel a listán, válaszd ezt.
~~
=Ismert chipek
	A legtöbb gépben Tseng, Trident, Cirrus, S3 vagy Oak chip van. A kártya dobozán ritkán szerepel, de a gép indításakor a BIOS felirata elárulja. Ha rossz kártyát választasz, a kép csíkos lesz vagy el sem indul: töröld a TL2.CFG fájlt és indítsd újra a programot.
=
=Memória
	512 kilobájt elég a 640x480-as, 256 színű módhoz. Egy megabájttal már 800x600 is megy, de erre a mi képeinknek nincs szükségük.
)";

constexpr std::string_view kTrackers =
    R"(	Modulokról, zenékről és trackerekről lesz szó. A modul olyan zenefájl, amely a hangszerek hangját is tartalmazza, ezért bármelyik gépen ugyanúgy szól, akár hangkártyán, akár a belső hangszórón.
=
=Mi a tracker?
	A tracker a modulszerkesztő program. A kotta függőlegesen fut a képernyőn, mint egy táblázat: négy oszlop a négy csatorna, minden sor egy ütem tört része. Lejátszáskor a sorok alulról felfelé gördülnek, és az éppen szóló sor középen világít.
	Egy modulban legfeljebb 31 hangminta és 64 minta (pattern) lehet. A minták sorrendjét külön lista adja meg, így egy refrén többször is szólhat, de csak egyszer kell megírni.
~~
=Egy sor a kottából:
=	C-3 01 000	--- 00 000
=	E-3 02 C20	--- 00 000
=	G-3 01 000	C-2 03 000
	Hang, hangminta száma, effekt: ennyi egy hangjegy. A C-3 a hang és az oktáv, a 01 a minta, a C20 azt jelenti, hogy a hangerő 20h.
=
=Az effektek
	A 0 arpeggio, az 1 és a 2 csúszás fel és le, a 3 hangra csúszás, a 4 vibrato, az A a hangerő csúsztatása, a C a hangerő, a D a minta vége, az F a tempó. Ezekkel élővé tehető a legegyszerűbb dallam is.
=
~~
=Hangminták
	A minta lehet felvett hang vagy számolt hullám. Kis méretű, ismétlődő hurokkal egy fuvola néhány száz bájt is lehet. A dob rövid zaj, a basszus mély négyszög: a jó minta fele a sikernek.
=
=Tempó
	Alapesetben egy sor hat időzítő ütés, másodpercenként ötven ütéssel. Az F effekt ezt változtatja: kisebb szám gyorsabb zenét ad.
=
=Tanács kezdőknek
	Kezdd kevés mintával, egyszerű dobbal. Hallgass sok modult, és nézd meg, hogyan készültek: a tracker mindent megmutat. Ne akarj mindent egyszerre, egy jó dallam négy csatornán is megáll.
=
	A következő oldalakon a szerkesztőség kedvenc moduljai következnek, röviden, ahogy hallottuk őket.
)";

constexpr std::string_view kXorManual = R"(=XORCODER 1.0 - fájlok titkosítása
=
	A XORCODER egy kis program, amely egy kulccsal titkosítja a fájlokat. A kódolás és a visszafejtés ugyanaz a művelet: a fájl minden bájtját a kulcs soron következő bájtjával kizáró vagy (XOR) kapcsolatba hozza, és ha a kulcs végére ért, elölről kezdi.
=
=Használat:
=	XORCODER forrás cél kulcs
=Például:
=	XORCODER LEVEL.TXT LEVEL.XOR titok
=	XORCODER LEVEL.XOR LEVEL.TXT titok
~~
	Az első parancs titkosít, a második visszaállítja az eredetit. Vigyázz: rossz kulccsal is lefut, csak értelmetlen lesz az eredmény! A program a végén kiírja, hogy kész, és hogy ugyanezzel a kulccsal lehet visszafejteni.
	A módszer nem ad katonai biztonságot. A kisöcs és a kíváncsi kolléga ellen viszont tökéletes. Minél hosszabb a kulcs, annál nehezebb megfejteni; a szöveggel egyforma hosszú, véletlen kulcsot pedig senki sem töri fel.
~~
=Megjegyzések
	A program a forrásfájlt nem bántja, mindig új fájlt ír. A cél fájl, ha már létezik, felülíródik, ezért a forrás és a cél ne legyen ugyanaz.
	A ZIP-ben a program forrása van, XORCODER.PAS néven: rövid, jól olvasható, kezdőknek is tanulságos. Lefordítva egy kis EXE lesz belőle.
=                                        KVARK
)";

constexpr std::string_view kKeyDefManual = R"(=KEYDEF 1.2 - billentyűk átdefiniálása
	A KEYDEF rezidens program: a memóriában marad, és a megadott billentyűket más kódra cseréli. Jó a magyar ékezetekhez, vagy ha egy játék rossz gombokat használ.
=
=Használat:
=	KEYDEF       a kiosztás betöltése
=	KEYDEF /U    eltávolítás a memóriából
=	KEYDEF /L    a kiosztás kiírása
~~
	A kiosztást a KEYDEF.TAB fájlban adhatod meg, soronként egy billentyű: a régi és az új kód, négy-négy hexa jeggyel. A felső bájt a scan kód, az alsó a betű, így a 2C7A 2C79 sor a z helyére y betűt tesz. Legfeljebb 32 billentyű cserélhető.
	A program nagyon kevés memóriát foglal, és a billentyűzet megszakítását szabályosan láncolja. Eltávolítani csak akkor lehet, ha utána nem töltöttél be másik rezidenst.
=                                        TAPIR
)";

constexpr std::string_view kAlarmManual = R"(=ACLOCK 1.0 - ébresztőóra a képernyő sarkában
	Az ACLOCK rezidens óra: a képernyő jobb felső sarkában mutatja a pontos időt, bármelyik szöveges program fut éppen, és a beállított percben a hangszórón eljátssza a kiválasztott dallamot.
=
=Használat:
=	ACLOCK           az óra betöltése
=	SETALARM 06:45   az ébresztés ideje
=	SETALARM OFF     az ébresztés kikapcsolása
=	ACLOCK /U        az óra kikapcsolása
~~
	A SETALARM a már futó órát is átállítja, nem kell újraindítani. A szóló dallamot a két Shift együttes lenyomása hallgattatja el.
=
=Az ACLOCK.CFG sorai:
=	ALARM=07:30      az ébresztés ideje, vagy OFF
=	MELODY=...       a dallam fájlja (*.DAL)
=	REPEAT=5         ennyiszer szól a dallam
=	COLOR=1E         a kiírás színe, hexában
=	SHOW=ON          OFF esetén csak ébreszt
	A csomagban két dallam van, az EBRESZTO.DAL és a KAKUKK.DAL. Saját dallamot is írhatsz: soronként egy hang és a hossza.
~~
=A csomag
	A ZIP-ben a program forrása van, a MAKE.BAT fordítja le. A leírás az ACLOCK.DOC-ban, a gyors kezdés az OLVASS.EL fájlban olvasható.
=Ismert hibák
	Az ACLOCK /U csak akkor veszi ki az órát, ha utána nem töltöttél be másik programot, amely szintén az óraütésre ül. Ilyenkor előbb azt vedd ki, vagy indítsd újra a gépet.
	A program szabadon terjeszthető, változtatás nélkül.
=                                        RETEK
)";

constexpr std::string_view kPhoneManual = R"(=TEL 1.3 - telefonkönyv a zsebben
	A TEL egy kis parancssori telefonkönyv. A neveket és a számokat a TEL.DAT fájlban tartja, amely egyszerű szövegfájl: bármilyen szerkesztővel bővíthető és kinyomtatható.
=
=Használat:
=	TEL             billentyűkkel vezérelve
=	TEL szöveg      keresés
=	TEL /A          új bejegyzés
=	TEL /D szöveg   törlés, kérdés után
=	TEL /?          rövid súgó
~~
	A keresés a névben, a számban és a megjegyzésben is keres, és nem számít benne sem a kis- és nagybetű, sem az ékezet.
=Paraméter nélkül a TEL billentyűkre vár:
=	F1              súgó
=	F2              új bejegyzés
=	F3              keresés
=	ESC             kilépés
	A hosszú lista oldalanként megáll: szóközre lapoz, ESC-re abbahagyja. A mellékelt TEL.DAT kitalált neveit nyugodtan töröld ki.
=                                        TAPIR
)";

constexpr std::string_view kGoodbye =
    R"(	Ennyi fért a lemezre. Köszönjük, hogy velünk tartottál! Leveleidet, cikkeidet és rajzaidat várjuk, a következő számban találkozunk. Addig is: mentsd el, amit szeretnél, és kapcsold ki a gépet, ha már hajnalodik.
=                   BAGOLY & SUSZTER
)";

struct WrittenArticle {
  int item;
  std::string_view text;
};

constexpr std::array<WrittenArticle, 15> kWrittenArticles = {{
    {2, kIntroduction},
    {3, kHandling},
    {5, kWhoWeAre},
    {8, kHowMade},
    {9, kWanted},
    {15, kLamerDiary},
    {17, kMurphy},
    {69, kSoundCards},
    {71, kSuperVga},
    {136, kTrackers},
    {145, kXorManual},
    {146, kKeyDefManual},
    {147, kAlarmManual},
    {148, kPhoneManual},
    {157, kGoodbye},
}};
// ---------------------------------------------------------------------------------------------
// The sentences the other articles are made of, one pool for each rovat. "@" stands for the
// article's title, "#" for a module's name, "%" for a contributor's handle.

constexpr std::array<std::string_view, 6> kOpenings = {
    "Mai témánk: @.",
    "Ebben a cikkben erről lesz szó: @.",
    "Sokan kérdezték, ezért most sorra kerül: @.",
    "Régóta ígérjük, most végre itt van: @.",
    "Ezúttal egy régi adósságunkat törlesztjük: @.",
    "Aki a múltkor lemaradt, most pótolhatja: @.",
};

constexpr std::string_view kMagazinePool[] = {
    "A lemez minden bájtját a szerkesztőség tagjai töltötték meg, éjszakánként.",
    "Leveleiteket mindig szívesen fogadjuk, írjatok nekünk bátran.",
    "A következő számban folytatjuk, addig is jó szórakozást kívánunk.",
    "A TOLIVARDO ingyenes, másold le nyugodtan a barátaidnak is.",
    "Minden számban igyekszünk valami újat mutatni, ebben is sikerült.",
    "Az első számot több százan olvasták, ez nekünk óriási siker.",
    "A hibákért előre is elnézést kérünk, a lemez sietve készült.",
    "Ha ötleted van, ne tartsd magadban, küldd el nekünk.",
    "A rovatok száma nőtt, a lemez mérete szerencsére nem.",
    "Köszönjük mindenkinek, aki levélben vagy személyesen biztatott minket.",
};

constexpr std::string_view kHumourPool[] = {
    "A gép ekkor csendben lefagyott, mintha csak megsértődött volna.",
    "A lamer ezután megnyomta a RESET gombot, biztos, ami biztos.",
    "Senki sem tudta, mire való a TURBO gomb, de mindenki benyomva tartotta.",
    "A floppy kattogott egyet, aztán sokatmondóan elhallgatott.",
    "A szerviz azt mondta, a hiba a billentyűzet és a szék között van.",
    "A kézikönyv szerint ez nem fordulhat elő, a gép szerint mégis.",
    "Másnap reggel a monitoron csak egy villogó kurzor várt minket.",
    "A vírus olyan udvarias volt, hogy bemutatkozott a képernyőn.",
    "Az egér kiszökött az asztal alá, és azóta sem került elő.",
    "A főnök szerint a számítógép csak egy drága írógép.",
    "A DOS udvariasan megkérdezte, biztosan törölni akarjuk-e. Igen.",
    "Ekkor jutott eszünkbe, hogy a mentést tegnap elhalasztottuk.",
    "A hacker hajnalban elaludt a billentyűzeten, a gép pedig gépelt tovább.",
    "A nagymama azt hitte, a winchester egy új fajta nyugati film.",
};

constexpr std::string_view kBeginnerPool[] = {
    "Kezdőknek azt tanácsoljuk, hogy minden változtatás előtt készítsenek másolatot.",
    "A CONFIG.SYS és az AUTOEXEC.BAT a gép két legfontosabb szöveges fájlja.",
    "A DIR parancs mindig elárulja, mi van a lemezen.",
    "Ha a gép nem indul, egy rendszerlemez a legjobb barát.",
    "A memória nem végtelen: a 640 kilobájt felett a kezelőprogramok segítenek.",
    "A HELP parancs sokat tud, csak ritkán jut eszünkbe.",
    "Ne félj a parancssortól, nem harap, csak néha értetlen.",
    "A vírusirtót érdemes minden héten frissíteni.",
    "Egy jól rendezett könyvtárszerkezet sok keresgéléstől megkímél.",
    "Ha valami nem működik, először mindig a kábelt nézd meg.",
    "A töredezett lemez lassú, a DEFRAG rendet rak rajta.",
    "A billentyűzet kombinációit érdemes egy cetlire felírni.",
};

constexpr std::string_view kPcPool[] = {
    "A 486-os processzor ma már nem luxus, hanem a józan alap.",
    "Egy jó alaplap a gép gerince, ezen nem érdemes spórolni.",
    "A négy megabájt memória kevés, a nyolc már kényelmes.",
    "A helyi sín gyorsabbá teszi a grafikát, de nem minden kártya ismeri.",
    "A CD-ROM meghajtók ára rohamosan esik, jövőre minden gépben lesz.",
    "A tesztgépet a szerkesztőség ismerőse kölcsönözte, köszönjük.",
    "Vásárlás előtt mindig kérj próbát, és hallgasd meg a gépet működés közben.",
    "A számok nem mindig mondanak igazat, a mérések mögé is érdemes nézni.",
    "A hűtőventilátor zaja csak addig zavar, amíg meg nem áll.",
    "Egy gyors winchester többet számít, mint gondolnád.",
    "A drága kártya nem mindig jobb, csak mindig drágább.",
    "A gyártók minden évben megduplázzák a sebességet, mi pedig a programokat.",
};

constexpr std::string_view kGamesPool[] = {
    "A grafika lenyűgöző, a zene hangulatos, a játékmenet pedig rabul ejt.",
    "Az első pályán még minden könnyű, a harmadiknál már izzad a tenyér.",
    "A mentés lehetősége nagy áldás, élj vele gyakran.",
    "A játék nyolc megabájt memóriát kér, de négyen is elfut, csak lassabban.",
    "Hangkártyával egészen más élmény, mint a belső hangszóróval.",
    "A kezelés egyszerű: nyilak, szóköz és néha egy kis káromkodás.",
    "A végső ellenség legyőzéséhez türelem és sok élet kell.",
    "Összességében tízből nyolc pontot adunk rá.",
    "A csalókódokat a rovat végén találod, csak végszükség esetén használd.",
    "A magyar fejlesztők munkája semmivel sem marad el a külföldiekétől.",
    "Egy ilyen játék miatt érdemes hajnalig fennmaradni.",
    "A történet kissé kiszámítható, de ki bánja, ha ilyen jól néz ki.",
};

constexpr std::string_view kAssemblyPool[] = {
    "A 13h módban minden pixel egy bájt, a képernyő az A000h szegmensnél kezdődik.",
    "A regisztereket mentsd el, mielőtt a megszakításban használod őket.",
    "A MOV utasítás a leggyakoribb, de a REP STOSW a leggyorsabb barátunk.",
    "Fixpontos számokkal a szorzás is gyors, lebegőpontos társprocesszor nélkül.",
    "A szinusztáblát előre kiszámoljuk, futás közben csak kiolvassuk.",
    "A függőleges visszafutásra várva a kép nem villog.",
    "A paletta 256 színét a 3C8h és 3C9h porton át írjuk.",
    "Egy jól megírt ciklus többet ér egy egész lemeznyi forráskódnál.",
    "A verem nem végtelen, a rekurzióval óvatosan bánj.",
    "A példaprogramot a következő számban közöljük, addig gyakorolj.",
    "Az időzítő chipet átprogramozva a megszakítás másodpercenként többször jön.",
    "Az assembly nem harap, csak egy kicsit türelmetlen.",
};

constexpr std::string_view kWorldPool[] = {
    "A nagyvilágban már most olyan gépek készülnek, amelyekről itthon csak álmodunk.",
    "A kutatók szerint tíz év múlva minden háztartásban lesz számítógép.",
    "Az Egyesült Államokban a diákok már a hálózaton adják be a házi feladatot.",
    "A japán mérnökök egy gyufásdoboz méretű gépet mutattak be.",
    "A technika fejlődése megállíthatatlan, csak a pénztárcánk nem tart lépést.",
    "Egy amerikai egyetemen a gép már sakkban is legyőzte a professzort.",
    "A hírek szerint a jövő gépe hangra is engedelmeskedik.",
    "Ami ma tudományos fantasztikum, az holnap a boltok polcán lesz.",
    "A hálózatok behálózzák a világot, a telefonszámlánk pedig az egekbe szökik.",
    "A szakértők szerint a floppy napjai meg vannak számlálva.",
    "Az európai kutatók sem tétlenkednek, sőt.",
    "Erről a témáról a következő számban még bővebben írunk.",
};

constexpr std::string_view kPartyPool[] = {
    "A party péntek este kezdődött, és vasárnap délben még senki sem aludt.",
    "A teremben háromszáz gép zúgott, a levegő meleg volt és sűrű.",
    "A demóversenyt hajnali négykor hirdették ki, a közönség tombolt.",
    "A büfében elfogyott a kóla, ez volt a hétvége legnagyobb válsága.",
    "A hálózsákok a gépek alatt sorakoztak, mint a katonák.",
    "A zeneverseny győztese egy négycsatornás modullal nyert.",
    "Másnap mindenki megfogadta, hogy legközelebb alszik is.",
    "A hangosbemondó minden órában bejelentette, hogy ne dohányozzunk a gépek mellett.",
    "A legjobb intró négy kilobájtban fért el, és mégis zenélt.",
    "A hazaút a vonaton csendesen telt, mindenki aludt.",
};

constexpr std::string_view kMusicPool[] = {
    "A # nyugodt, lassú darab, % egyik legszebb munkája.",
    "A # igazi táncdal, a basszus végig pörgeti.",
    "A # négy csatornán szól, mégis zenekarnak hangzik: % mestermunkája.",
    "A # dobjai kissé erősek, de a dallam kárpótol érte.",
    "A # hangmintáit % maga vette fel, egy olcsó mikrofonnal.",
    "A # alig harminc kilobájt, mégis öt percig szól.",
    "A # a party zeneversenyén második lett, szerintünk első.",
    "A # elején egy hosszú arpeggio szól, aztán belép a dob.",
    "A # kissé szomorú, esős estékre ajánljuk.",
    "A # gyors, vidám, a szerkesztőség kedvence lett.",
    "% azt írja, a # egyetlen éjszaka alatt készült el.",
    "A # effektjeit érdemes a trackerben is megnézni, sokat lehet tanulni belőle.",
};

constexpr std::string_view kUtilityPool[] = {
    "A program a ZIP archívumban található, mentés módban kiírható.",
    "A futtatáshoz DOS 3.3 vagy újabb kell, és legalább 256 kilobájt memória.",
    "Hibákat, ötleteket a szerkesztőség címére várjuk.",
    "A program szabadon terjeszthető, változtatás nélkül.",
};

constexpr std::string_view kAdsPool[] = {
    "Eladó 386-os gép, négy megabájt memóriával, színes monitorral, jó állapotban.",
    "Keresek olcsó hangkártyát, akár hibásat is, javítani tudom.",
    "Cserélnék játékokat, modulokat, demókat, levélben vagy személyesen.",
    "Eladó kétsebességes CD-ROM meghajtó, dobozában, leírással.",
    "Zenész társat keresek trackeres zenéléshez, a környéken lakókat várom.",
    "A klub minden szombaton nyitva tart, a belépés ingyenes.",
    "Keresem a régi számítógépes újságok hiányzó számait.",
    "Megbízható BBS éjjel-nappal, két vonalon, sok fájllal.",
    "Eladó egér, alig használt, golyóval együtt.",
    "A hirdetés ingyenes, csak küldd el a szerkesztőség címére.",
};

constexpr std::string_view kHandles[] = {"KVARK", "RETEK", "CSIGA", "PACA",  "KOBAK",
                                         "ZOKNI", "TAPIR", "MOKUS", "BRUMI", "PIXEL"};
constexpr std::string_view kModuleSyllables[] = {"KA", "LI", "MO", "RE", "ZU", "TA", "NI",
                                                 "BO", "SE", "FA", "DU", "XI", "VO", "PE"};

struct Section {
  int header;  // the contents line that opens the rovat
  std::span<const std::string_view> pool;
};

constexpr std::array<Section, 12> kSections = {{
    {1, kMagazinePool},
    {12, kHumourPool},
    {56, kBeginnerPool},
    {66, kPcPool},
    {79, kGamesPool},
    {89, kAssemblyPool},
    {96, kWorldPool},
    {127, kPartyPool},
    {135, kMusicPool},
    {144, kUtilityPool},
    {149, kAdsPool},
    {156, kMagazinePool},
}};

// ---------------------------------------------------------------------------------------------
// Text as the magazine stores it.

// A line stays short of the reader's automatic line end at 79; wrapped prose leaves two more
// columns free, as the magazine's editor did.
constexpr int kTextColumns = 78;
constexpr int kWrapColumns = 76;
constexpr int kTabColumns = 8;
// 22 lines end before the reader's bottom limit; the 23rd line's end would fill the page.
constexpr int kScreenLines = 22;
constexpr int kOverfullLines = 30;
// A character the code page cannot write; the tests look for it.
constexpr char kMissingCharacter = 0;

constexpr int kMurphyItem = 17;
constexpr int kMurphyFullPage = 1;

// The letters of Hungarian that code page 437 lacks, written as the magazine wrote them.
char32_t MagazineLetter(char32_t u) {
  switch (u) {
    case U'ő':
    case U'Ő':
      return U'ô';
    case U'ű':
    case U'Ű':
      return U'û';
    case U'Á':
      return U'Å';
    case U'Í':
      return U'I';
    case U'Ó':
      return U'ó';
    case U'Ú':
      return U'ú';
    default:
      return u;
  }
}

std::string MagazineText(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> u = pc::DecodeUtf8(utf8, pos);
    const std::optional<uint8_t> byte = u ? pc::Cp437FromUnicode(MagazineLetter(*u)) : std::nullopt;
    out.push_back(byte ? static_cast<char>(*byte) : kMissingCharacter);
  }
  return out;
}

int Columns(std::string_view line) {
  int columns = 0;
  for (char c : line) columns += c == '\t' ? kTabColumns : 1;
  return columns;
}

std::string TitleOf(int item) {
  std::string line = Cp437FromTableText(CatalogueEntry(item).title);
  constexpr size_t kTitleColumns = 25;
  line = line.substr(0, std::min(line.size(), kTitleColumns));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The title as a sentence names it: without the slashes and the full stop that end some titles.
std::string SubjectOf(int item) {
  std::string subject = TitleOf(item);
  while (!subject.empty() && (subject.back() == '/' || subject.back() == '.')) subject.pop_back();
  return subject;
}

std::string_view HandleOf(int item) {
  const std::string_view title = CatalogueEntry(item).title;
  std::string_view handle = title.substr(std::min(title.size(), title.rfind('/') + 1));
  while (!handle.empty() && handle.back() == ' ') handle.remove_suffix(1);
  return handle;
}

// RETEK's editor ends a line with CR alone; everyone else's with CR LF.
std::string_view LineEndOf(int item) {
  return HandleOf(item) == "RETEK" ? "\r" : "\r\n";
}

enum class LineKind { kText, kLong, kPageBreak };

struct Line {
  std::string text;
  LineKind kind = LineKind::kText;
};

std::vector<std::string> WrapParagraph(const std::string& paragraph) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start <= paragraph.size()) {
    size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(start, end - start);
    if (!line.empty() && Columns(line) + 1 + Columns(word) > kWrapColumns) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty() && line.back() != '\t') line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The lines of a hand-written article, after the markup of its source.
std::deque<Line> WrittenLines(std::string_view source) {
  std::deque<Line> lines;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view row = source.substr(start, end - start);
    start = end + 1;
    if (row == "~~") {
      lines.push_back({{}, LineKind::kPageBreak});
    } else if (row.starts_with('=')) {
      lines.push_back({MagazineText(row.substr(1))});
    } else if (row.starts_with('>')) {
      lines.push_back({MagazineText(row.substr(1)), LineKind::kLong});
    } else if (row.empty()) {
      lines.push_back({});
    } else {
      for (std::string& wrapped : WrapParagraph(MagazineText(row))) lines.push_back({wrapped});
    }
  }
  return lines;
}

std::string_view WrittenSource(int item) {
  for (const WrittenArticle& article : kWrittenArticles) {
    if (article.item == item) return article.text;
  }
  return {};
}

std::span<const std::string_view> PoolOf(int item) {
  std::span<const std::string_view> pool = kSections.front().pool;
  for (const Section& section : kSections) {
    if (section.header < item) pool = section.pool;
  }
  return pool;
}

// Endless paragraphs about one article's subject; the choices depend only on the item, so the
// same article always reads the same. An article that goes on from written text needs no
// opening sentence.
class FillerLines {
 public:
  FillerLines(int item, std::string subject, bool opening)
      : subject_(std::move(subject)),
        pool_(PoolOf(item)),
        state_(static_cast<uint32_t>(item) * 7919u),
        opening_(opening) {}

  const Line& Peek() {
    if (lines_.empty()) Paragraph();
    return lines_.front();
  }
  void Pop() {
    if (!lines_.empty()) lines_.pop_front();
  }

 private:
  uint32_t Random(size_t below) {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return (state_ >> 16) % static_cast<uint32_t>(below);
  }

  // Each sentence of the pool once, in an order of its own, before any comes again.
  size_t NextInBag() {
    if (bag_.empty()) {
      for (size_t i = 0; i < pool_.size(); ++i) bag_.push_back(i);
      for (size_t i = bag_.size(); i > 1; --i) std::swap(bag_[i - 1], bag_[Random(i)]);
      if (bag_.size() > 1 && bag_.back() == last_) std::swap(bag_.front(), bag_.back());
    }
    last_ = bag_.back();
    bag_.pop_back();
    return last_;
  }

  std::string ModuleName() {
    std::string name;
    const uint32_t syllables = 2 + Random(3);
    for (uint32_t i = 0; i < syllables; ++i)
      name += kModuleSyllables[Random(std::size(kModuleSyllables))];
    return name + ".MOD";
  }

  std::string Sentence(std::string_view utf8) {
    std::string text = MagazineText(utf8);
    for (size_t at = text.find_first_of("@#%"); at != std::string::npos;
         at = text.find_first_of("@#%", at)) {
      const char mark = text[at];
      const std::string with = mark == '@'   ? subject_
                               : mark == '#' ? ModuleName()
                                             : std::string(kHandles[Random(std::size(kHandles))]);
      text.replace(at, 1, with);
      at += with.size();
    }
    return text;
  }

  void Paragraph() {
    std::string paragraph = "\t";
    if (opening_) paragraph += Sentence(kOpenings[Random(kOpenings.size())]);
    opening_ = false;
    const uint32_t sentences = 2 + Random(3);
    for (uint32_t i = 0; i < sentences; ++i) {
      if (paragraph.size() > 1) paragraph += ' ';
      paragraph += Sentence(pool_[NextInBag()]);
    }
    for (std::string& line : WrapParagraph(paragraph)) lines_.push_back({line});
  }

  std::string subject_;
  std::span<const std::string_view> pool_;
  uint32_t state_;
  bool opening_;
  std::vector<size_t> bag_;
  size_t last_ = ~size_t{0};
  std::deque<Line> lines_;
};

// One page of lines, each with its own line end.
struct PageLines {
  std::vector<std::string> texts;
  std::vector<std::string_view> ends;
  int32_t bytes = 0;

  void Add(std::string text, std::string_view end) {
    bytes += static_cast<int32_t>(text.size() + end.size());
    texts.push_back(std::move(text));
    ends.push_back(end);
  }
};

int PaddingRoom(const std::string& line) {
  return std::max(0, kTextColumns - Columns(line));
}

// Fills the page to exactly `budget` bytes with trailing spaces, which the reader draws as
// nothing, and with empty lines where the text leaves too few lines to hold them.
void PadPage(PageLines& page, int32_t budget, std::string_view end, int maxLines) {
  auto room = [&page] {
    int total = 0;
    for (const std::string& text : page.texts) total += PaddingRoom(text);
    return total;
  };
  while (room() < budget - page.bytes && static_cast<int>(page.texts.size()) < maxLines &&
         budget - page.bytes >= static_cast<int32_t>(end.size())) {
    page.Add({}, end);
  }
  for (size_t i = page.texts.size(); i-- > 0 && page.bytes < budget;) {
    const int add = std::min(PaddingRoom(page.texts[i]), budget - page.bytes);
    page.texts[i].append(static_cast<size_t>(add), ' ');
    page.bytes += add;
  }
  if (page.texts.empty()) page.Add({}, {});
  page.texts.back().append(static_cast<size_t>(std::max(0, budget - page.bytes)), ' ');
  page.bytes = std::max(page.bytes, budget);
}

class ArticleWriter {
 public:
  explicit ArticleWriter(int item)
      : item_(item),
        end_(LineEndOf(item)),
        written_(WrittenLines(WrittenSource(item))),
        filler_(item, SubjectOf(item), written_.empty()) {
    // A long first line gets its title ended by LF alone, so that no CR comes before it.
    const bool longOpening = !written_.empty() && written_.front().kind == LineKind::kLong;
    titleEnd_ = longOpening ? "\n" : end_;
  }

  std::string Page(int page, int32_t budget) {
    const int maxLines =
        item_ == kMurphyItem && page == kMurphyFullPage ? kOverfullLines : kScreenLines;
    PageLines lines;
    if (page == 0) lines.Add(TitleOf(item_), titleEnd_);
    // Filler starts on a page of its own: a written article ends where its author stopped.
    const bool fromWritten = !written_.empty();
    while (static_cast<int>(lines.texts.size()) < maxLines) {
      if (fromWritten && written_.empty()) break;
      Line next = fromWritten ? written_.front() : filler_.Peek();
      if (next.kind == LineKind::kPageBreak) {
        written_.pop_front();
        if (lines.texts.size() > (page == 0 ? 1u : 0u)) break;
        continue;
      }
      if (lines.bytes + static_cast<int32_t>(next.text.size() + end_.size()) > budget) break;
      lines.Add(std::move(next.text), end_);
      fromWritten ? written_.pop_front() : filler_.Pop();
    }
    PadPage(lines, budget, end_, maxLines);
    std::string text;
    for (size_t i = 0; i < lines.texts.size(); ++i)
      text += lines.texts[i] + std::string(lines.ends[i]);
    return text.substr(0, static_cast<size_t>(budget));
  }

  // Written lines that found no page: none, or the article's text is too long for its pages.
  size_t Unplaced() const { return written_.size(); }

 private:
  int item_;
  std::string_view end_;
  std::string_view titleEnd_;
  std::deque<Line> written_;
  FillerLines filler_;
};

}  // namespace

std::vector<int32_t> DemoPageSizes() {
  std::vector<int32_t> sizes;
  const std::vector<Anchor> anchors = PageAnchors();
  for (size_t i = 0; i + 1 < anchors.size(); ++i) {
    const int pages = anchors[i + 1].page - anchors[i].page;
    const int32_t bytes = anchors[i + 1].offset - anchors[i].offset;
    for (int p = 0; p < pages; ++p) sizes.push_back(bytes / pages + (p < bytes % pages ? 1 : 0));
  }
  return sizes;
}

std::vector<std::string> DemoArticlePages(int item) {
  if (item < 1 || item > kItemCount || KindOf(item) != ItemKind::kArticle) return {};
  const int32_t firstPage = ArticleFirstPageIndex(item);
  const std::vector<int32_t> sizes = DemoPageSizes();
  ArticleWriter writer(item);
  std::vector<std::string> pages;
  for (int p = 0; p < CatalogueEntry(item).pageCount; ++p) {
    const size_t index = static_cast<size_t>(firstPage + p);
    if (index >= sizes.size()) break;
    pages.push_back(writer.Page(p, sizes[index] - 1));
  }
  return pages;
}

std::vector<int> DemoArticlesCutShort() {
  std::vector<int> items;
  for (const WrittenArticle& article : kWrittenArticles) {
    ArticleWriter writer(article.item);
    const int32_t firstPage = ArticleFirstPageIndex(article.item);
    const std::vector<int32_t> sizes = DemoPageSizes();
    for (int p = 0; p < CatalogueEntry(article.item).pageCount; ++p) {
      writer.Page(p, sizes[static_cast<size_t>(firstPage + p)] - 1);
    }
    if (writer.Unplaced() > 0) items.push_back(article.item);
  }
  return items;
}

}  // namespace tl2::kit
