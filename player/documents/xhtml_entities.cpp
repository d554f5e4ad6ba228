// XHTML 1.0's entities are HTML 4's (VStrings' table) with apos added: what a parser skips is
// any of them but the five XML itself defines.

#include "player/documents/xhtml_entities.h"

#include <VStrings>
#include <string_view>

char16_t xhtmlEntityCharacter(const char16_t* name) {
    if (!name)
        return 0;
    const std::u16string_view wanted(name);
    for (const char16_t* xml : {u"amp", u"lt", u"gt", u"quot", u"apos"}) {
        if (wanted == xml)
            return 0;
    }
    return htmlEntityCharacter(wanted);
}
