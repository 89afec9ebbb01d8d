// make-tiles: draws the tile sheet and the window icon of poramina.
//
//   make-tiles OUT_DIR
//
// writes OUT_DIR/tiles.bmp (153 x 112, 8 bits per pixel, 256-colour palette: 36 faces of
// 17 x 28 pixels, 9 columns by 4 rows in the order of the tile kinds), OUT_DIR/poramina.png
// (the window icon), OUT_DIR/icons/poramina-SIZE.png (the icon at the desktop's sizes, 16 to
// 512), OUT_DIR/poramina.ico (the icon at the sizes Windows shows) and
// OUT_DIR/tiles-preview.png (the sheet doubled on the table green, for looking at; not shipped).
//
// Faces are shown doubled, so every symbol is drawn pixel by pixel from the patterns below.
// The kanji were hand-set after comparing them with the IPA Gothic glyphs; at this size the
// rendered font turns into blots, the hand-set strokes stay clean.

#include "IconArt.h"
#include "IconFile.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each face is 17 x 28, so the 9 x 4 sheet is 153 x 112; makeSheet, faceImage and checkSheet all
// take positions and sizes from these constants.
constexpr int FaceW = 17;
constexpr int FaceH = 28;
constexpr int TopH = 21; // rows 0..20 are the top surface, 21..27 the front edge
constexpr int SheetCols = 9;
constexpr int SheetRows = 4;
constexpr int Kinds = SheetCols * SheetRows;

// Palette indices. The first entries are the tile body; the symbols use the rest of the named
// entries; the remaining slots hold a colour cube and a grey ramp so the palette is full.
enum Ink : std::uint8_t {
    // Each enumerator is the palette index of the colour at the same place in namedColours, so the
    // two lists must keep one order; NamedInks ends up as their count, 21.
    Black,
    White,    // bevel on the top and left of the top surface
    Ground,   // top surface
    Edge,     // rows 21..24
    EdgeGold, // row 25
    EdgeRust, // row 26
    EdgeDark, // row 27
    Outline,  // column 16
    Red,
    DarkRed,
    Green,
    DarkGreen,
    LightGreen,
    Blue,
    Navy,
    LightBlue,
    Pink,
    DeepPink,
    Yellow,
    Orange,
    Brown,
    NamedInks
};

// The body colours and Red are the same values InkOf uses for the hand-set icon tiles, so the
// small and large icons show one tile.
constexpr std::array<QRgb, NamedInks> namedColours = {
    qRgb(0, 0, 0),       // Black
    qRgb(255, 255, 255), // White
    qRgb(224, 224, 224), // Ground
    qRgb(184, 184, 184), // Edge
    qRgb(248, 208, 40),  // EdgeGold
    qRgb(232, 120, 16),  // EdgeRust
    qRgb(88, 48, 16),    // EdgeDark
    qRgb(40, 40, 40),    // Outline
    qRgb(212, 16, 16),   // Red
    qRgb(136, 0, 0),     // DarkRed
    qRgb(0, 150, 56),    // Green
    qRgb(0, 88, 32),     // DarkGreen
    qRgb(112, 200, 112), // LightGreen
    qRgb(24, 80, 216),   // Blue
    qRgb(16, 16, 120),   // Navy
    qRgb(128, 176, 248), // LightBlue
    qRgb(248, 128, 176), // Pink
    qRgb(200, 40, 112),  // DeepPink
    qRgb(248, 208, 0),   // Yellow
    qRgb(240, 136, 0),   // Orange
    qRgb(136, 72, 16),   // Brown
};

QList<QRgb> makePalette()
{
    // Palette order: the 21 named inks at indices 0 to 20, then a 6 x 6 x 6 colour cube in steps
    // of 51, then greys.
    QList<QRgb> pal(namedColours.begin(), namedColours.end());
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                pal.append(qRgb(r * 51, g * 51, b * 51));
    // 21 + 216 = 237 entries so far, leaving 19 greys to reach exactly 256. They are i * 255 / 20
    // for i from 1 to 19, running from 12 up to 242; 0 and 255 are skipped because the cube
    // already holds black and white.
    const int greys = 256 - static_cast<int>(pal.size());
    for (int i = 1; i <= greys; ++i) {
        const int v = i * 255 / (greys + 1);
        pal.append(qRgb(v, v, v));
    }
    return pal;
}

using Pattern = std::span<const std::string_view>;

struct Face
{
    // Palette indices, stored row by row as px[y][x]; blankFace sets every entry before any symbol
    // is stamped.
    std::array<std::array<std::uint8_t, FaceW>, FaceH> px{};
};

// Colours of the letters in the patterns; '#' and '+' take the inks passed in, '.' leaves the
// pixel alone.
struct Letter
{
    char letter;
    std::uint8_t ink;
};

// '.', '#' and '+' are not in this table: stamp skips '.', and letterInk handles the other two
// first. Any letter missing from all of these makes letterInk throw.
constexpr Letter letters[] = {
    {'k', Black},     {'w', White},      {'r', Red},    {'R', DarkRed}, {'g', Green},
    {'G', DarkGreen}, {'l', LightGreen}, {'b', Blue},   {'B', Navy},    {'c', LightBlue},
    {'p', Pink},      {'P', DeepPink},   {'y', Yellow}, {'o', Orange},  {'O', Brown},
};

// '#' and '+' are resolved per call, so one pattern can be drawn in several colours, as the coins
// are.
std::uint8_t letterInk(char c, std::uint8_t ink, std::uint8_t ink2)
{
    if (c == '#')
        return ink;
    if (c == '+')
        return ink2;
    for (const Letter& l : letters)
        if (l.letter == c)
            return l.ink;
    throw std::logic_error(std::string("unknown pattern letter '") + c + "'");
}

int patternWidth(Pattern p)
{
    // Every row must have the first row's width, because stamp indexes p[y][x] up to w.
    const int w = static_cast<int>(p.front().size());
    for (std::string_view row : p)
        if (static_cast<int>(row.size()) != w)
            throw std::logic_error("pattern rows of different lengths: \"" + std::string(row) +
                                   "\"");
    return w;
}

// Writes the pattern's non-'.' pixels with their top left at (x0, y0); '.' pixels keep whatever
// the face already has, so a pattern's gaps show the ground beneath.
void stamp(Face& f, int x0, int y0, Pattern p, std::uint8_t ink = Black, std::uint8_t ink2 = Black)
{
    const int w = patternWidth(p);
    for (int y = 0; y < static_cast<int>(p.size()); ++y)
        for (int x = 0; x < w; ++x) {
            const char c = p[y][x];
            if (c == '.')
                continue;
            const int fx = x0 + x;
            const int fy = y0 + y;
            // The check covers only drawn pixels. It keeps symbols off the white bevel in row 0
            // and column 0, the outline in column 16, and the front edge from row 21 down; a
            // pattern's '.' margin may hang outside.
            if (fx < 1 || fx > 15 || fy < 1 || fy >= TopH)
                throw std::logic_error("symbol pixel outside the top surface");
            f.px[fy][fx] = letterInk(c, ink, ink2);
        }
}

// Places a pattern centred on the top surface (x 1..15, y 1..20), odd leftovers going right
// and down.
void stampCentred(Face& f, Pattern p, std::uint8_t ink = Black, std::uint8_t ink2 = Black)
{
    const int w = patternWidth(p);
    const int h = static_cast<int>(p.size());
    // Worked example: zhong, 14 x 16, gives x0 = 1 + 2 / 2 = 2 and y0 = 1 + 5 / 2 = 3, so it
    // covers columns 2..15 and rows 3..18.
    stamp(f, 1 + (15 - w + 1) / 2, 1 + (20 - h + 1) / 2, p, ink, ink2);
}

Face blankFace()
{
    Face f;
    for (int y = 0; y < FaceH; ++y) {
        std::uint8_t ink = Ground;
        if (y >= 21 && y <= 24)
            ink = Edge;
        else if (y == 25)
            ink = EdgeGold;
        else if (y == 26)
            ink = EdgeRust;
        else if (y == 27)
            ink = EdgeDark;
        for (int x = 0; x < FaceW - 1; ++x)
            f.px[y][x] = ink;
        f.px[y][FaceW - 1] = Outline;
    }
    // The bevel is drawn last, over the Ground. It covers row 0 only up to column 15, and column 0
    // only on the top surface, so the outline's top pixel and the front edge's left column keep
    // their colours.
    for (int x = 0; x < FaceW - 1; ++x)
        f.px[0][x] = White;
    for (int y = 0; y < TopH; ++y)
        f.px[y][0] = White;
    return f;
}

// --- characters: numeral over 萬 -------------------------------------------------------------

constexpr std::string_view numeral[9][7] = {
    {
        // 一
        "...........",
        "...........",
        "...........",
        ".#########.",
        "...........",
        "...........",
        "...........",
    },
    {
        // 二
        "...........",
        "..#######..",
        "...........",
        "...........",
        "...........",
        ".#########.",
        "...........",
    },
    {
        // 三
        "..#######..",
        "...........",
        "...........",
        "...#####...",
        "...........",
        "...........",
        "###########",
    },
    {
        // 四
        "###########",
        "#...#.#...#",
        "#...#.#...#",
        "#..#..#...#",
        "#.#....##.#",
        "#.........#",
        "###########",
    },
    {
        // 五
        ".#########.",
        "....#......",
        "....#......",
        ".########..",
        "....#...#..",
        "...#....#..",
        "###########",
    },
    {
        // 六
        ".....#.....",
        "......#....",
        "###########",
        "...........",
        "...#...#...",
        "..#.....#..",
        ".#.......#.",
    },
    {
        // 七
        "...#.......",
        "...#.......",
        "###########",
        "...#.......",
        "...#.......",
        "...#......#",
        "....######.",
    },
    {
        // 八
        "...#...#...",
        "...#...#...",
        "...#...#...",
        "...#....#..",
        "..#.....#..",
        "..#......#.",
        ".#........#",
    },
    {
        // 九
        "...#.......",
        "...#.......",
        "#######....",
        "...#..#....",
        "..#...#....",
        ".#....#..#.",
        "#.....####.",
    },
};

// Stamped at (2, 10), so it fills columns 2..14 and rows 10..19, under the numeral at (3, 2),
// which fills rows 2..8. Both use '#' only: Red here and Navy for the numeral.
constexpr std::string_view wan[] = {
    // 萬
    "...#.....#...", //
    "#############", //
    "...#.....#...", //
    "..#########..", //
    "..#...#...#..", //
    "..#########..", //
    "..#...#...#..", //
    ".###########.", //
    ".#...#.#...#.", //
    ".#..#####.##.", //
};

// --- honours -------------------------------------------------------------------------------

constexpr std::string_view east[] = {
    // 東
    "......#......", //
    "#############", //
    "......#......", //
    ".###########.", //
    ".#....#....#.", //
    ".###########.", //
    ".#....#....#.", //
    ".###########.", //
    ".....###.....", //
    "....#.#.#....", //
    "...#..#..#...", //
    ".##...#...##.", //
    "#.....#.....#", //
    "......#......", //
};

// The winds are stamped centred in Navy. East and south are 13 x 14 and fill rows 4..17; west and
// north are shorter and both start at row 5.
constexpr std::string_view south[] = {
    // 南
    "......#......", //
    "#############", //
    "......#......", //
    ".###########.", //
    ".#..#...#..#.", //
    ".#...#.#...#.", //
    ".#.#######.#.", //
    ".#....#....#.", //
    ".#.#######.#.", //
    ".#....#....#.", //
    ".#....#....#.", //
    ".#....#....#.", //
    ".#....#....#.", //
    ".#.......###.", //
};

constexpr std::string_view west[] = {
    // 西
    "#############", //
    "....#...#....", //
    "....#...#....", //
    ".###########.", //
    ".#..#...#..#.", //
    ".#..#...#..#.", //
    ".#..#...#..#.", //
    ".#.#....#..#.", //
    ".##......###.", //
    ".#.........#.", //
    ".#.........#.", //
    ".###########.", //
};

constexpr std::string_view north[] = {
    // 北
    "....#...#....", //
    "....#...#....", //
    "....#...#..#.", //
    "....#...#.#..", //
    "#####...##...", //
    "....#...#....", //
    "....#...#....", //
    "....#...#....", //
    "...##...#....", //
    "..#.#...#....", //
    ".#..#...#...#", //
    "#...#...#...#", //
    "....#....###.", //
};

// '#' is the outer ring and '+' the inner one, which makeFace draws in Blue and LightBlue. At 12 x
// 17, the frame lands on columns 3..14 and rows 3..19.
constexpr std::string_view whiteFrame[] = {
    // white dragon: a plain frame
    "############", //
    "#..........#", //
    "#.++++++++.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.+......+.#", //
    "#.++++++++.#", //
    "#..........#", //
    "############", //
};

// 13 x 15, stamped centred in Green, covering columns 2..14 and rows 4..18.
constexpr std::string_view fa[] = {
    // 發
    "...#####.#...", //
    "......#.#...#", //
    ".#...#...#.#.", //
    "..#.#....##..", //
    "...#.....#.##", //
    "#####..###...", //
    "....#..#.#...", //
    "....#..#.#.#.", //
    "#####.#...##.", //
    "#.....#####..", //
    "#####..#..#..", //
    "....#...##...", //
    "....#...##...", //
    "....#..#..#..", //
    "...##.#....#.", //
};

// Strokes two pixels wide, unlike the other symbols; makeFace draws it in Red.
constexpr std::string_view zhong[] = {
    // 中
    "......##......", //
    "......##......", //
    "##############", //
    "##############", //
    "##....##....##", //
    "##....##....##", //
    "##....##....##", //
    "##....##....##", //
    "##############", //
    "##############", //
    "......##......", //
    "......##......", //
    "......##......", //
    "......##......", //
    "......##......", //
    "......##......", //
};

// --- flowers -------------------------------------------------------------------------------

constexpr std::string_view plum[] = {
    // five pink petals round a yellow heart, on a twig
    ".....ppp.....", //
    "....pPPPp....", //
    ".pp.pPPPp.pp.", //
    "pPPppPPPppPPp", //
    "pPPPpyyypPPPp", //
    ".pPPyyoyyPPp.", //
    "..ppyoyoypp..", //
    "..pPyyyyyPp..", //
    ".pPPPp.pPPPp.", //
    ".pPPp...pPPp.", //
    "..pp..O..pp..", //
    "......O......", //
    ".....O.......", //
    "....O........", //
};

// Like plum and bird, this uses only fixed letters, so the inks passed to stampCentred have no
// effect.
constexpr std::string_view tulip[] = {
    // an orange tulip with two leaves
    "..o...o...o..", //
    ".ooo.ooo.ooo.", //
    ".ooooooooooo.", //
    ".ooooOoOoooo.", //
    ".oooooOooooo.", //
    "..ooooooooo..", //
    "...ooooooo...", //
    "......g......", //
    ".GG...g...GG.", //
    "..GG..g..GG..", //
    "...GGgggGG...", //
    "....GGgGG....", //
    "......g......", //
};

// --- circles -------------------------------------------------------------------------------

std::uint8_t lighter(std::uint8_t ink)
{
    // The light tone of a coin or stick ink: Red gives Pink, and any ink without a light tone of
    // its own gives White.
    switch (ink) {
    case Red:
        return Pink;
    case Green:
        return LightGreen;
    case Blue:
        return LightBlue;
    default:
        return White;
    }
}

// The one of circles: a large coin of rings.
constexpr std::string_view bigCoin[] = {
    "....bbbbb....", //
    "..bbcccccbb..", //
    ".bcc.....ccb.", //
    ".bc..ggg..cb.", //
    "bc..g...g..cb", //
    "bc.g.rrr.g.cb", //
    "bc.g.ryr.g.cb", //
    "bc.g.rrr.g.cb", //
    "bc..g...g..cb", //
    ".bc..ggg..cb.", //
    ".bcc.....ccb.", //
    "..bbcccccbb..", //
    "....bbbbb....", //
};

// A 7 x 7 coin: the ring takes the Dot's ink, the body 'w' is always White, and the '+' heart
// takes the second ink.
constexpr std::string_view coin7[] = {
    "..###..", //
    ".#www#.", //
    "#ww+ww#", //
    "#w+++w#", //
    "#ww+ww#", //
    ".#www#.", //
    "..###..", //
};

constexpr std::string_view coin5[] = {
    ".###.", //
    "#www#", //
    "#w+w#", //
    "#www#", //
    ".###.", //
};

// Only four rows, so coins gives its '+' pixels the lighter tone of the ring instead of the Dot's
// heart.
constexpr std::string_view coin4[] = {
    ".##.", //
    "#w+#", //
    "#++#", //
    ".##.", //
};

// A coin of the given ink; the large coins get a heart of the second ink, the small ones are
// shaded with a lighter tone of their own.
struct Dot
{
    int x, y;
    std::uint8_t ink;
    // Read only for coin5 and coin7; the red coins below set it to Blue.
    std::uint8_t heart = Red;
};

// Chooses the '+' ink by pattern height. Fewer than five rows, which means coin4, takes the
// lighter tone; coin5 and coin7 take the heart.
void coins(Face& f, Pattern p, std::initializer_list<Dot> dots)
{
    for (const Dot& d : dots)
        stamp(f, d.x, d.y, p, d.ink, p.size() < 5 ? lighter(d.ink) : d.heart);
}

void drawCircles(Face& f, int n)
{
    switch (n) {
    case 1:
        stampCentred(f, bigCoin);
        break;
    case 2:
        // coin7 at x 5 spans columns 5..11, centred on column 8. The two coins sit at rows 2..8
        // and 12..18, leaving three rows between them.
        coins(f, coin7, {{5, 2, Green}, {5, 12, Blue}});
        break;
    case 3:
        coins(f, coin5, {{2, 2, Blue}, {6, 8, Red, Blue}, {10, 14, Green}});
        break;
    case 4:
        coins(f, coin5, {{2, 3, Blue}, {10, 3, Green}, {2, 13, Green}, {10, 13, Blue}});
        break;
    case 5:
        coins(f, coin5,
              {{2, 2, Blue}, {10, 2, Green}, {6, 8, Red, Blue}, {2, 14, Green}, {10, 14, Blue}});
        break;
    case 6:
        coins(f, coin5,
              {{2, 2, Green},
               {9, 2, Green},
               {2, 8, Red, Blue},
               {9, 8, Red, Blue},
               {2, 14, Red, Blue},
               {9, 14, Red, Blue}});
        break;
    case 7:
        // coin4 is 4 x 4, so the greens step diagonally down to (11, 5), ending at column 14, and
        // the last reds end at row 19.
        coins(f, coin4,
              {{1, 1, Green},
               {6, 3, Green},
               {11, 5, Green},
               {3, 11, Red},
               {9, 11, Red},
               {3, 16, Red},
               {9, 16, Red}});
        break;
    case 8:
        coins(f, coin4,
              {{3, 1, Blue},
               {9, 1, Blue},
               {3, 6, Blue},
               {9, 6, Blue},
               {3, 11, Blue},
               {9, 11, Blue},
               {3, 16, Blue},
               {9, 16, Blue}});
        break;
    case 9:
        coins(f, coin4,
              {{1, 3, Blue},
               {6, 3, Blue},
               {11, 3, Blue},
               {1, 9, Red},
               {6, 9, Red},
               {11, 9, Red},
               {1, 15, Green},
               {6, 15, Green},
               {11, 15, Green}});
        break;
    default:
        throw std::logic_error("no such circles tile");
    }
}

// --- bamboo --------------------------------------------------------------------------------

// A stick three pixels wide, lit from the left: a light, a mid and a dark column, with dark
// nodes at both ends and in the middle of a long one.
void stick(Face& f, int x, int y, int h, std::uint8_t ink = Green)
{
    // Only Red has its own dark tone; every other ink, Blue included, is shaded with DarkGreen.
    const std::uint8_t dark = ink == Red ? DarkRed : DarkGreen;
    const std::uint8_t body[3] = {lighter(ink), ink, dark};
    // A stick covers columns x..x+2 and rows y..y+h-1, which must stay within 1..15 and 1..20.
    if (x < 1 || x + 3 > 16 || y < 1 || y + h > TopH)
        throw std::logic_error("stick outside the top surface");
    for (int i = 0; i < h; ++i) {
        // An 8-pixel stick gets nodes at positions 0, 4 and 7 of its length; a 6-pixel stick gets
        // them only at 0 and 5.
        const bool isNode = i == 0 || i == h - 1 || (h >= 7 && i == h / 2);
        for (int dx = 0; dx < 3; ++dx)
            f.px[y + i][x + dx] = isNode ? dark : body[dx];
    }
}

constexpr std::string_view bird[] = {
    // a small green bird on a twig
    "....rr.......", //
    "...rggg......", //
    "..oggkgg.....", //
    "..ogggggg....", //
    "....ggggg....", //
    "....glllgg...", //
    "...gllllggg..", //
    "...glllllggg.", //
    "....glllgggGg", //
    ".....ggggGgGG", //
    "......gg.G.G.", //
    "......o.o....", //
    "..OOOOOOOOO..", //
};

void drawBamboo(Face& f, int n)
{
    switch (n) {
    case 1:
        stampCentred(f, bird);
        break;
    case 2:
        // Two 8-pixel sticks in columns 7..9, at rows 2..9 and 11..18, with one row of ground
        // between them.
        stick(f, 7, 2, 8);
        stick(f, 7, 11, 8);
        break;
    case 3:
        stick(f, 7, 2, 8);
        stick(f, 3, 11, 8);
        stick(f, 11, 11, 8);
        break;
    case 4:
        for (int x : {3, 11})
            for (int y : {2, 11})
                stick(f, x, y, 8);
        break;
    case 5:
        for (int x : {2, 12})
            for (int y : {2, 11})
                stick(f, x, y, 8);
        stick(f, 7, 6, 8, Red);
        break;
    case 6:
        for (int x : {2, 7, 12})
            for (int y : {2, 11})
                stick(f, x, y, 8);
        break;
    case 7:
        stick(f, 7, 1, 6, Red);
        for (int x : {2, 7, 12})
            for (int y : {8, 15})
                stick(f, x, y, 6);
        break;
    case 8:
        // Four columns of sticks at x 1, 5, 9 and 13; the last one ends at column 15, the edge of
        // the top surface.
        for (int x : {1, 5, 9, 13})
            for (int y : {2, 11})
                stick(f, x, y, 8);
        break;
    case 9:
        for (int x : {2, 7, 12})
            for (int y : {1, 8, 15})
                stick(f, x, y, 6, x == 7 ? Red : Green);
        break;
    default:
        throw std::logic_error("no such bamboo tile");
    }
}

Face makeFace(int kind)
{
    // Kinds 1..9 are characters, 10..18 circles, 19..27 bamboo, 28..31 the winds, 32..34 the
    // dragons (the kinds IconArt asks for), and 35 and 36 the flowers.
    Face f = blankFace();
    if (kind >= 1 && kind <= 9) {
        stamp(f, 3, 2, numeral[kind - 1], Navy);
        stamp(f, 2, 10, wan, Red);
    } else if (kind <= 18) {
        drawCircles(f, kind - 9);
    } else if (kind <= 27) {
        drawBamboo(f, kind - 18);
    } else {
        switch (kind) {
        case 28:
            stampCentred(f, east, Navy);
            break;
        case 29:
            stampCentred(f, south, Navy);
            break;
        case 30:
            stampCentred(f, west, Navy);
            break;
        case 31:
            stampCentred(f, north, Navy);
            break;
        case 32:
            stampCentred(f, whiteFrame, Blue, LightBlue);
            break;
        case 33:
            stampCentred(f, fa, Green);
            break;
        case 34:
            stampCentred(f, zhong, Red);
            break;
        case 35:
            stampCentred(f, plum);
            break;
        case 36:
            stampCentred(f, tulip);
            break;
        default:
            throw std::logic_error("no such tile kind");
        }
    }
    return f;
}

QImage makeSheet(const QList<QRgb>& palette)
{
    // An 8-bit indexed image, so the face bytes, which are already palette indices, go straight
    // into the scan lines.
    QImage sheet(FaceW * SheetCols, FaceH * SheetRows, QImage::Format_Indexed8);
    sheet.setColorTable(palette);
    for (int kind = 1; kind <= Kinds; ++kind) {
        const Face f = makeFace(kind);
        // Worked example: kind 34 goes to column 33 % 9 = 6 and row 33 / 9 = 3, at pixel (102,
        // 84).
        const int left = FaceW * ((kind - 1) % SheetCols);
        const int top = FaceH * ((kind - 1) / SheetCols);
        for (int y = 0; y < FaceH; ++y) {
            uchar* line = sheet.scanLine(top + y);
            for (int x = 0; x < FaceW; ++x)
                line[left + x] = f.px[y][x];
        }
    }
    return sheet;
}

QImage faceImage(const QImage& sheet, int kind)
{
    // Cuts a kind's face out at the position makeSheet used and converts it to ARGB32, the form
    // IconArt scales and paints.
    return sheet
        .copy(FaceW * ((kind - 1) % SheetCols), FaceH * ((kind - 1) / SheetCols), FaceW, FaceH)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage doubled(const QImage& img)
{
    // Nearest-neighbour, so each sheet pixel becomes a sharp 2 x 2 block in the preview.
    return img.scaled(img.width() * 2, img.height() * 2, Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
}

void save(const QImage& img, const QString& path, const char* format)
{
    // Failures throw, so main reports them and returns 1 instead of going on with a file missing.
    if (!img.save(path, format))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The icon at the sizes of the desktop's icon theme and at those Windows shows.
void writeIcons(const QImage& sheet, const QDir& out)
{
    // Captures the sheet by reference; faceOf is used only within this call, while the sheet is
    // alive.
    const TFaceOf faceOf = [&sheet](int kind) { return faceImage(sheet, kind); };
    save(IconAtSize(faceOf, 64), out.filePath("poramina.png"), "PNG");
    if (!out.exists("icons") && !out.mkdir("icons"))
        throw std::runtime_error("cannot make " + out.filePath("icons").toStdString());
    // 128, 256 and 512 are multiples of 64, so IconAtSize enlarges its 64-pixel picture for them.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        save(IconAtSize(faceOf, size), out.filePath(QString("icons/poramina-%1.png").arg(size)),
             "PNG");
    std::vector<QImage> windowsSizes;
    // The .ico list stops at 256, the largest size WriteIconFile accepts; it stores that one as
    // PNG.
    for (int size : {16, 24, 32, 48, 64, 256})
        windowsSizes.push_back(IconAtSize(faceOf, size));
    WriteIconFile(windowsSizes, out.filePath("poramina.ico"));
}

QImage makePreview(const QImage& sheet)
{
    constexpr int margin = 8;
    // The doubled sheet is 306 x 224, so with the 8-pixel margin on each side the preview is 322 x
    // 240.
    const QImage big = doubled(sheet.convertToFormat(QImage::Format_ARGB32));
    QImage preview(big.width() + 2 * margin, big.height() + 2 * margin, QImage::Format_RGB32);
    preview.fill(QColor(0, 128, 0));
    QPainter p(&preview);
    p.drawImage(margin, margin, big);
    // Painting ends before the image is returned, so the returned image holds the finished
    // picture.
    p.end();
    return preview;
}

std::uint32_t le32(const QByteArray& b, int at)
{
    // Little-endian, as BMP stores numbers. Each char goes through uint8_t so that bytes of 128
    // and up are not sign-extended, and the top byte is widened to 32 bits before the shift by 24.
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

std::uint16_t le16(const QByteArray& b, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// Reads the written sheet back and checks that it is what the game expects: a Windows bitmap
// of 153 x 112 with 8 bits per pixel, a palette of 256 colours, and the same pixels.
void checkSheet(const QString& path, const QImage& sheet)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read back " + path.toStdString());
    const QByteArray b = file.readAll();
    // 54 bytes: the 14-byte file header plus the 40-byte info header read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        throw std::runtime_error("not a BMP file");
    // Offsets within the info header that starts at byte 14: width at 18, height at 22, bits per
    // pixel at 28, compression at 30, and colours used at 46.
    const std::uint32_t width = le32(b, 18);
    const std::uint32_t height = le32(b, 22);
    const std::uint16_t bits = le16(b, 28);
    const std::uint32_t compression = le32(b, 30);
    std::uint32_t colours = le32(b, 46);
    // A colour count of 0 means the full 2^bits palette, so an 8-bit file with 0 counts as 256.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (width != FaceW * SheetCols || height != FaceH * SheetRows || bits != 8 ||
        compression != 0 || colours != 256)
        throw std::runtime_error("unexpected BMP header");
    std::printf("%s: %u x %u, %u bits per pixel, %u palette entries, %lld bytes\n",
                qPrintable(path), width, height, bits, colours, static_cast<long long>(b.size()));

    // Also reads the file through Qt. pixel() on an indexed image gives the palette colour, so
    // this compares colours, not only indices.
    const QImage back(path);
    if (back.format() != QImage::Format_Indexed8 || back.size() != sheet.size())
        throw std::runtime_error("sheet reads back in another format");
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (back.pixel(x, y) != sheet.pixel(x, y))
                throw std::runtime_error("sheet reads back with other pixels");
}

} // namespace

int main(int argc, char** argv)
{
    // QGuiApplication takes argc by reference and strips the options Qt itself recognises, so the
    // count is checked after it is made.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-tiles OUT_DIR\n");
        return 2;
    }
    try {
        const QDir out(QString::fromLocal8Bit(argv[1]));
        if (!out.exists())
            throw std::runtime_error("no such directory: " + std::string(argv[1]));
        // The sheet is written and checked before the icons, which are then cut from the same
        // in-memory sheet.
        const QImage sheet = makeSheet(makePalette());
        const QString sheetPath = out.filePath("tiles.bmp");
        save(sheet, sheetPath, "BMP");
        checkSheet(sheetPath, sheet);
        writeIcons(sheet, out);
        save(makePreview(sheet), out.filePath("tiles-preview.png"), "PNG");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-tiles: %s\n", e.what());
        // Any failure ends the run with 1; usage errors end it with 2.
        return 1;
    }
    return 0;
}
