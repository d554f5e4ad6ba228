// The character entities of HTML 4 by name: the whole Latin-1 set by its code points, names of
// the symbol and special sets, the count, and names that are not HTML 4's.

#include <gtest/gtest.h>

#include <VStrings>
#include <iterator>

namespace {

TEST(HtmlEntities, TheNamesOfHtml4AreTheirCharacters) {
    // The Latin-1 set in the order of its code points, U+00A0 to U+00FF.
    const char16_t* const latin1[] = {
        u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
        u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
        u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
        u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
        u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
        u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
        u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
        u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
        u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
        u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
        u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
        u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml"};
    for (std::size_t i = 0; i < std::size(latin1); ++i)
        EXPECT_EQ(htmlEntityCharacter(latin1[i]), 0xA0 + i) << utf16ToUtf8(latin1[i]);
    // From the symbol and special sets, the first and last names of each among them.
    const struct {
        const char16_t* name;
        char16_t character;
    } others[] = {
        {u"quot", u'"'},      {u"amp", u'&'},       {u"lt", u'<'},      {u"gt", u'>'},
        {u"OElig", 0x152},    {u"oelig", 0x153},    {u"Scaron", 0x160}, {u"Yuml", 0x178},
        {u"circ", 0x2C6},     {u"tilde", 0x2DC},    {u"ensp", 0x2002},  {u"zwnj", 0x200C},
        {u"rlm", 0x200F},     {u"ndash", 0x2013},   {u"mdash", 0x2014}, {u"bdquo", 0x201E},
        {u"rdquo", 0x201D},   {u"lsaquo", 0x2039},  {u"euro", 0x20AC},  {u"fnof", 0x192},
        {u"Alpha", 0x391},    {u"Omega", 0x3A9},    {u"alpha", 0x3B1},  {u"omega", 0x3C9},
        {u"thetasym", 0x3D1}, {u"upsih", 0x3D2},    {u"piv", 0x3D6},    {u"bull", 0x2022},
        {u"hellip", 0x2026},  {u"prime", 0x2032},   {u"Prime", 0x2033}, {u"oline", 0x203E},
        {u"frasl", 0x2044},   {u"weierp", 0x2118},  {u"image", 0x2111}, {u"real", 0x211C},
        {u"trade", 0x2122},   {u"alefsym", 0x2135}, {u"larr", 0x2190},  {u"crarr", 0x21B5},
        {u"hArr", 0x21D4},    {u"forall", 0x2200},  {u"sum", 0x2211},   {u"le", 0x2264},
        {u"sdot", 0x22C5},    {u"lceil", 0x2308},   {u"lang", 0x2329},  {u"rang", 0x232A},
        {u"loz", 0x25CA},     {u"spades", 0x2660},  {u"diams", 0x2666},
    };
    for (const auto& c : others)
        EXPECT_EQ(htmlEntityCharacter(c.name), c.character) << utf16ToUtf8(c.name);
    EXPECT_EQ(htmlEntityCount(), 252u);
    for (const char16_t* unknown : {u"OACUTE", u"aogon", u"zdot", u"apos", u"", u"euro2"})
        EXPECT_EQ(htmlEntityCharacter(unknown), 0) << utf16ToUtf8(unknown);
}

}  // namespace
