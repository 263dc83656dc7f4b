#pragma once
// How much outside input (server replies, pictures, kept cache files) the app takes in, in one
// place. The API is plain HTTP, so anyone on the path can answer for the server: these bounds
// keep a hostile or broken answer from crashing the app or filling a phone's memory. Anything
// over a bound is refused as malformed, the way a reply that does not parse is.

#include <cstddef>

namespace qvs::limits {

// Nesting of arrays and objects in a JSON text. No reply of the API is deeper than a few levels;
// the walks over values (writing a cache, converting to beans) recurse once per level.
inline constexpr int kMaxJsonDepth = 64;

// A reply body kept in memory (JSON and text). The largest lists are a few hundred KB; the
// sample server's "huge" fault (3 MB) still fits.
inline constexpr std::size_t kMaxReplyBytes = std::size_t(8) << 20;

// The reply bodies kept in memory that every client receives, and holds until the main thread
// has them, together (pictures have their own bound below): twice one reply at its bound, in bytes
// received. The clients run several transfers each, and a hostile server's replies, every one just
// under its bound, would otherwise arrive several at once. A transfer whose next bytes would pass
// it waits for room; a body's first 64 KB and one body at a time go on past it, so a small reply
// never waits (ReplyBodyBudget.h).
inline constexpr std::size_t kMaxReplyBytesArriving = std::size_t(16) << 20;

// The items of one list page a reply brings ("listData"): three times the largest page the
// server sends (it pages its lists by 10 or 20). A page of thousands (7.9 MB of them fit a reply)
// would have every item made into a bean, measured and kept on the main thread, and a floor page
// measures each of another user's comments it keeps within its 250 ms step. Items past this are
// dropped as the reply is parsed, off the main thread, whatever screen asked; the paging goes on
// as the server says.
inline constexpr std::size_t kMaxListItems = 60;

// A picture download. The app uploads its photos 800 pixels wide (a few hundred KB); a phone
// camera's JPEG is a few MB.
inline constexpr std::size_t kMaxPictureBytes = std::size_t(16) << 20;

// All picture downloads under way together (several run at once): one picture at its bound and
// the others' honest few hundred KB fit, several endless streams do not add up. A download that
// would go past what the others leave fails as one over its own bound does.
inline constexpr std::size_t kMaxPictureBytesInFlight = std::size_t(24) << 20;

// The longer side, in pixels, of a downloaded picture once decoded: the screen (640 x 1136
// pixels) shows no more, even zoomed in twofold; larger pictures are scaled down as they are
// decoded and keep their size in points.
inline constexpr int kMaxPictureSide = 2048;
// The box, in pixels, that a downloaded picture as displayed is fitted into when decoded, besides
// the longer side: the portrait screen (640 x 1136 pixels) zoomed in twofold. A panorama
// 30000 x 4000 comes 1280 wide (under a megabyte of pixels) rather than 2048 (twice that, and
// every picture on screen or on a screen below it is held); a tall strip keeps up to the longer
// side's bound in height; an upload 800 pixels wide is left as it is.
inline constexpr int kMaxPictureBoxWidth = 1280;
inline constexpr int kMaxPictureBoxHeight = 2272;

// The decoded pictures kept in memory for reuse (the image cache), in bytes of their pixels: some
// two hundred of the lists' pictures and avatars at the size they are shown, several screens
// back. The bitmaps are most of what a scrolled list holds, and the whole app stays within 150 MB
// with room to spare only at this bound. Pictures shown on screen are held by their views
// besides.
inline constexpr std::size_t kMaxPictureCacheBytes = std::size_t(32) << 20;

// The coefficients a JPEG decode keeps for the whole picture, whatever the output scale: a
// progressive (or otherwise multi-scan) file is held as 2 bytes per sample of every component,
// counted in whole blocks, until its last scan. A 16-megapixel photo with halved colour takes
// 48 MB; a file under 1 MB may declare a CMYK picture of 10,000 pixels square (960 MB). The
// decoder's own memory is bounded to this and a little more.
inline constexpr std::size_t kMaxJpegCoefficientBytes = std::size_t(48) << 20;

// Scans of a progressive JPEG. Encoders write about ten, carefully tuned ones a few dozen; each
// scan walks the whole picture again, so a small file of tens of thousands walks it as often.
inline constexpr int kMaxJpegScans = 500;

// Processor time of one picture's decode, on its own thread: room for a camera photo many times
// over; past it the picture is refused rather than hold a shared worker.
inline constexpr double kMaxPictureDecodeSeconds = 2;

// The most of one text a screen lays out, in bytes of UTF-8. The server takes at most 20,000
// bytes for a post or a record, so a longer text comes from no honest writer: it is cut, with an
// ellipsis, rather than stall the screen laying out a megabyte.
inline constexpr std::size_t kMaxLaidOutTextBytes = 20000;
// The most of one text laid out, in lines and in points of height, whatever the width: no cell
// shows more (the screen is 568 points tall), and another user's text of nothing but line ends,
// in the largest font markup allows, would otherwise lay out tens of thousands of lines in every
// row that shows it. An honest text of the most the server takes is a few hundred lines, some
// 7,000 points. The lines past either bound are left out, as a height limit leaves them out.
inline constexpr int kMaxLaidOutLines = 1000;
inline constexpr double kMaxLaidOutTextHeight = 12000;
// The most of one rich text's markup parsed, in bytes: room for the links and pictures the app
// marks up around the most the server takes. Past it the markup is cut (at a character) and the
// text shown ends with an ellipsis: another user's megabyte would be parsed whole every time a
// list meets it again, to show its first 20,000 bytes.
inline constexpr std::size_t kMaxParsedMarkupBytes = 4 * kMaxLaidOutTextBytes;
// The most of a short text of a reply kept, in UTF-16 units: a name (a user's, a doctor's, a
// hospital's, an item's), a title, a place, a job or an opening time. The app's own forms take
// twenty units or so of each and a line of the screen shows about as many, while another user's
// megabyte name would be copied into every bean, list and label that shows it, and a title of
// hundreds of lines laid out for every row measured. A longer one is cut between characters where
// the reply is read, and ends with an ellipsis. Long texts (posts, comments, introductions) are
// kept up to kMaxParsedMarkupBytes the same way: no screen reads further.
inline constexpr std::size_t kMaxShortTextUnits = 256;

// A web page's style sheets, as the layout engine matches them. It tries every selector on every
// element and walks back over the ancestors for each descendant combinator, so a few rules can
// cost more than the page's whole layout: the sheets keep so many bytes and selectors, a selector
// so many combinators (longer ones are dropped, as a browser drops a rule it cannot read), and
// matching the page's elements may take so many steps (one test of a compound selector against
// an element, or one rule applied). A page past the steps fails to load; honest pages take a few
// hundred thousand.
inline constexpr std::size_t kMaxPageStyleBytes = 128 * 1024;
inline constexpr std::size_t kMaxPageStyleSelectors = 2000;
inline constexpr int kMaxSelectorCombinators = 8;
inline constexpr std::size_t kMaxPageStyleSteps = 4'000'000;

// Laying a web page out, in steps (an element laid out once, or a child it walks meanwhile, or a
// look over the floats beside a line, or a cell of a table's grid, whose memory is counted
// before the engine builds it: one cell spanning millions of columns asks for gigabytes; or the
// children the engine moves wrapping table parts outside a table in its own, counted before it
// does: thousands wrapped one by one under one parent cost the square of their number), on
// every pass: at the first layout and at each later one (a new width, a picture come in). The
// engine lays a table's cells out several times to size its columns, so each level of nested
// tables multiplies the work inside it, and a few hundred bytes of nested tables would go far
// past any bound. A page past the steps fails to load; honest pages take a few thousand, a page
// of the most text the markup keeps under a hundred thousand.
inline constexpr std::size_t kMaxPageLayoutSteps = 1'000'000;

// The elements the layout engine makes of a web page, each with a style of its own (some 3 KB
// apiece): the page's tags (at most WebPageMarkup::kMaxElements), the boxes it wraps around table
// parts that stand where their kind cannot (three for a word in an inline table), counted from
// the styled elements before it makes them, and the words and spaces of ::before and ::after
// content, counted before they are made. A page past them fails to load: a page of inline tables
// would have three boxes made for each of their words, and the ::before content of every element
// a thousand words each, millions of styled elements from a page of a few hundred KB.
inline constexpr std::size_t kMaxPageElements = 10'000;
// The words and spaces the engine makes of a page's text, an element each (a Chinese character
// is a word of its own): past them the text is left out, as the markup leaves out text past its
// bytes, so that a page of one-letter words makes no more elements than this.
inline constexpr std::size_t kMaxPageWords = 64'000;

// The distinct fonts (family, size, bold, italic) a web page's text is laid out in: a font new
// to the text engine costs it a search of the machine's fonts, each of their files opened at
// that size, and a sample text laid out for its metrics, so past them a font takes the page's
// nearest in size rather than a page of many sizes paying that for each. Honest pages use a
// dozen.
inline constexpr std::size_t kMaxPageFonts = 16;

// A font size, or a spacing between letters, that markup in another user's text asks for, in
// points. The screen is 320 points wide and the app's own texts are 12 to 18 points: past this
// a few characters fill a line and one tag can make a row several screens tall, so a size or a
// spacing beyond it is ignored, as a size of nothing is.
inline constexpr double kMaxMarkupFontSize = 48;
// The distinct fonts (family, size, bold, italic) one label's markup may ask for besides the
// label's own: each font new to the text engine costs a search of the machine's fonts and their
// files opened at that size, and again for each script falling back to another face, which
// markup asking for a font per character would pay for every character of a label. Past them the
// text keeps the font it had, as with a size past the bound. Honest texts take bold, italic and a
// size or two.
inline constexpr std::size_t kMaxMarkupFonts = 8;
// The distinct fonts that text from outside (other users' markup, record texts, web pages) may bring
// to the text engine in all, besides the app's own. A font new to the engine costs it a search of
// the machine's fonts, its files opened at that size and every glyph shaped and measured afresh,
// and the engine keeps what it loaded: other users' texts each in fonts no text asked for before
// (sizes, faces and traits by the thousand) would make every screen that shows them pay that many
// times over. Past this bound a font they ask for is refused, process-wide, and the text keeps the
// font of the label or page that shows it. Honest texts take bold, italic and a size or two.
inline constexpr std::size_t kMaxOutsideFonts = 24;
// A length that markup in another user's text asks for, in points: a paragraph's indent, a
// picture's side. The screen is 320 points wide, so no more shows of either; a longer one is
// taken as this, a negative one (or one that is not a number) as none.
inline constexpr double kMaxMarkupLength = 320;

// A cookie the server sets, as browsers bound it: its name and value at most 4 KB, its
// attributes at most 1 KB together, at most 50 of them from one reply. The kept cookie goes
// out in every request, so the whole "Cookie" line stays under the 8 KB a header line may take
// at common servers: a larger one would have every request refused until sign-out.
inline constexpr std::size_t kMaxCookieBytes = 4096;
inline constexpr std::size_t kMaxCookieAttributeBytes = 1024;
inline constexpr std::size_t kMaxCookies = 50;
inline constexpr std::size_t kMaxCookieLineBytes = 7 * 1024;

}  // namespace qvs::limits
