// setAttributes of every SMIL class: one shared loop over the start tag's attributes, driven by
// each class's table of accepted names, then the class's own final checks.

#include <cstddef>

#include "UlmetBinding.h"
#include "player/documents/smil_clock.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_reports.h"
#include "player/documents/smil_vocabulary.h"

namespace V = SmilVocabulary;

namespace {

enum class Kind {
    Id,       // registered in the document's id list
    Text,     // trimmed copy; an all-blank value changes nothing
    Word,     // one of a list of words, stored as its number
    Clock,    // milliseconds; a bad value keeps the field
    Clip,     // milliseconds; a bad value stores -1
    Integer,  // strict decimal
};

struct Word {
    const char16_t* word;
    int32_t value;
};

constexpr Word kTrueFalse[] = {{V::kTrue, 1}, {V::kFalse, 0}};
constexpr Word kFitWords[] = {
    {V::kHidden, 0}, {V::kFill, 1}, {V::kMeet, 2}, {V::kScroll, 3}, {V::kSlice, 4}};
constexpr Word kShowBackgroundWords[] = {{V::kAlways, 0}, {V::kWhenActive, 1}};
constexpr Word kOverrideWords[] = {{V::kVisible, 0}, {V::kHidden, 1}};
constexpr Word kShowWords[] = {{V::kReplace, 0}, {V::kNew, 1}, {V::kPause, 2}};

struct Rule {
    const char16_t* name;
    Kind kind;
    void* field;  // SmilId*, SmilString* or int32_t*, by kind
    const Word* words = nullptr;
    std::size_t wordCount = 0;
    bool qualified = false;  // matched on the qualified name (xml:lang)
};

template <std::size_t N>
Rule wordRule(const char16_t* name, int32_t* field, const Word (&words)[N]) {
    return Rule{name, Kind::Word, field, words, N};
}

Rule langRule(SmilString* field) {
    return Rule{V::kXmlLang, Kind::Text, field, nullptr, 0, true};
}

const char16_t* at(char16_t** array, int32_t i) {
    return array != nullptr ? array[i] : nullptr;
}

// Applies one attribute's value through its rule; 0 only when memory ran out.
int applyRule(SmilElement& element, const Rule& rule, const char16_t* qualifiedName,
              const char16_t* value) {
    SmilDocument* document = element.smilDocument();
    if (value == nullptr)
        value = u"";
    switch (rule.kind) {
        case Kind::Id:
            return static_cast<SmilId*>(rule.field)->assign(document, value, &element);
        case Kind::Text:
            return static_cast<SmilString*>(rule.field)->assignTrimmed(value);
        case Kind::Word:
            for (std::size_t w = 0; w < rule.wordCount; ++w) {
                if (equalsTcs(value, rule.words[w].word)) {
                    *static_cast<int32_t*>(rule.field) = rule.words[w].value;
                    return 1;
                }
            }
            break;
        case Kind::Clock:
        case Kind::Clip:
            if (parseClockValue(value, static_cast<int32_t*>(rule.field)))
                return 1;
            if (rule.kind == Kind::Clip)
                *static_cast<int32_t*>(rule.field) = -1;
            break;
        case Kind::Integer:
            if (g_ulmet.ul_convertTcsToInt != nullptr &&
                g_ulmet.ul_convertTcsToInt(value, static_cast<int32_t*>(rule.field), 1))
                return 1;
            break;
    }
    reportSmilBadAttributeValue(document, value, qualifiedName, element.getName());
    return 1;
}

// Names a class accepts without keeping them (null-ended lists). The system tests choose content
// a reader may switch on (notes, page numbers, sidebars, producer's notes): the player reads all
// of it, so they are valid and change nothing. par, seq and media objects take these, with a
// region and sync offsets.
constexpr const char16_t* kTimedExtras[] = {V::kSystemBitrate,
                                            V::kSystemCaptions,
                                            V::kSystemLanguage,
                                            V::kSystemOverdubOrCaption,
                                            V::kSystemRequired,
                                            V::kSystemScreenSize,
                                            V::kSystemScreenDepth,
                                            V::kRegion,
                                            V::kBegin,
                                            V::kEnd,
                                            nullptr};
// Media objects also take fill and the descriptive attributes (a master.smil's ref carries its
// section's title).
constexpr const char16_t* kMediaExtras[] = {V::kFill,      V::kTitle, V::kAbstract, V::kAuthor,
                                            V::kCopyright, V::kAlt,   V::kLongdesc, V::kType,
                                            V::kRepeat,    nullptr};

bool listed(const char16_t* const* names, const char16_t* name) {
    for (; names != nullptr && *names != nullptr; ++names) {
        if (sameText(name, *names))
            return true;
    }
    return false;
}

enum class Extras { None, Timed, Media };

bool acceptedUnkept(Extras extras, const char16_t* name) {
    return extras != Extras::None &&
           (listed(kTimedExtras, name) || (extras == Extras::Media && listed(kMediaExtras, name)));
}

// The loop every class shares: attributes in document order, each matched against the rules in
// order; one of the class's extras is passed over, any other unknown one is reported and
// skipped. 0 only when memory ran out.
template <std::size_t N>
int applyAttributes(SmilElement& element, const XMLAttributes* attributes, const Rule (&rules)[N],
                    Extras extras = Extras::None) {
    if (attributes == nullptr)
        return 1;
    for (int32_t i = 0; i < attributes->count; ++i) {
        const char16_t* local = at(attributes->localNames, i);
        const char16_t* qualified = at(attributes->qualifiedNames, i);
        const char16_t* value = at(attributes->values, i);
        const Rule* match = nullptr;
        for (const Rule& rule : rules) {
            const char16_t* name = rule.qualified ? qualified : local;
            if (name != nullptr && sameText(name, rule.name)) {
                match = &rule;
                break;
            }
        }
        if (match == nullptr && local != nullptr && acceptedUnkept(extras, local))
            continue;
        if (match == nullptr) {
            reportSmilBadAttribute(element.smilDocument(), qualified != nullptr ? qualified : local,
                                   element.getName());
            continue;
        }
        if (!applyRule(element, *match, qualified != nullptr ? qualified : local, value))
            return 0;
    }
    return 1;
}

}  // namespace

int SmilRoot::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kClass, Kind::Text, &m_class},
                          {V::kTitle, Kind::Text, &m_title},
                          langRule(&m_xmlLang)};
    return applyAttributes(*this, attributes, rules);
}

int SmilHead::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kClass, Kind::Text, &m_class},
                          {V::kTitle, Kind::Text, &m_title},
                          langRule(&m_xmlLang)};
    return applyAttributes(*this, attributes, rules);
}

int SmilCustomAttributes::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kClass, Kind::Text, &m_class},
                          {V::kTitle, Kind::Text, &m_title},
                          langRule(&m_xmlLang)};
    return applyAttributes(*this, attributes, rules);
}

int SmilMeta::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kName, Kind::Text, &m_name},
                          {V::kContent, Kind::Text, &m_content},
                          wordRule(V::kSkipContent, &m_skipContent, kTrueFalse)};
    if (!applyAttributes(*this, attributes, rules))
        return 0;
    if (m_name.get() == nullptr) {
        reportSmilMissingAttribute(smilDocument(), "name", getName());
        return 0;
    }
    if (m_content.get() != nullptr) {
        SmilDocument* document = smilDocument();
        int32_t ms = 0;
        if (equalsTcs(m_name.get(), V::kTotalElapsedTime)) {
            if (parseClockValue(m_content.get(), &ms))
                document->setTotalElapsedTime(ms);
        } else if (equalsTcs(m_name.get(), V::kTimeInThisSmil)) {
            if (parseClockValue(m_content.get(), &ms))
                document->setSmilDuration(ms);
        }
    }
    return 1;
}

int SmilLayout::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kClass, Kind::Text, &m_class},
                          {V::kTitle, Kind::Text, &m_title},
                          langRule(&m_xmlLang),
                          {V::kType, Kind::Text, &m_type}};
    return applyAttributes(*this, attributes, rules);
}

int SmilRegion::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kTitle, Kind::Text, &m_title},
                          {V::kHeight, Kind::Text, &m_height},
                          {V::kWidth, Kind::Text, &m_width},
                          {V::kBottom, Kind::Text, &m_bottom},
                          {V::kTop, Kind::Text, &m_top},
                          {V::kLeft, Kind::Text, &m_left},
                          {V::kRight, Kind::Text, &m_right},
                          wordRule(V::kFit, &m_fit, kFitWords),
                          {V::kZIndex, Kind::Text, &m_zIndex},
                          {V::kBackgroundColor, Kind::Text, &m_backgroundColor},
                          wordRule(V::kShowBackground, &m_showBackground, kShowBackgroundWords),
                          wordRule(V::kSkipContent, &m_skipContent, kTrueFalse)};
    if (!applyAttributes(*this, attributes, rules))
        return 0;
    if (m_id.text() == nullptr)
        reportSmilMissingAttribute(smilDocument(), "id", getName());
    return 1;
}

int SmilRootLayout::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kTitle, Kind::Text, &m_title},
                          {V::kHeight, Kind::Text, &m_height},
                          {V::kWidth, Kind::Text, &m_width},
                          {V::kBackgroundColor, Kind::Text, &m_backgroundColor},
                          wordRule(V::kSkipContent, &m_skipContent, kTrueFalse)};
    return applyAttributes(*this, attributes, rules);
}

int SmilCustomTest::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kClass, Kind::Text, &m_class},
                          wordRule(V::kDefaultState, &m_defaultState, kTrueFalse),
                          {V::kTitle, Kind::Text, &m_title},
                          langRule(&m_xmlLang),
                          wordRule(V::kOverride, &m_override, kOverrideWords)};
    if (!applyAttributes(*this, attributes, rules))
        return 0;
    if (m_id.text() == nullptr) {
        reportSmilMissingAttribute(smilDocument(), "id", getName());
        return 0;
    }
    return 1;
}

int SmilBody::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id}};
    return applyAttributes(*this, attributes, rules);
}

int SmilHeadSwitch::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id}, {V::kTitle, Kind::Text, &m_title}};
    return applyAttributes(*this, attributes, rules);
}

int SmilBodySwitch::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id}, {V::kTitle, Kind::Text, &m_title}};
    return applyAttributes(*this, attributes, rules);
}

int SmilPar::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kTitle, Kind::Text, &m_title},
                          {V::kAbstract, Kind::Text, &m_abstract},
                          {V::kAuthor, Kind::Text, &m_author},
                          {V::kCopyright, Kind::Text, &m_copyright},
                          {V::kEndsync, Kind::Text, &m_endsync},
                          {V::kDur, Kind::Clock, &m_dur},
                          {V::kRepeat, Kind::Integer, &m_repeat}};
    return applyAttributes(*this, attributes, rules, Extras::Timed);
}

int SmilSeq::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kTitle, Kind::Text, &m_title},
                          {V::kAbstract, Kind::Text, &m_abstract},
                          {V::kAuthor, Kind::Text, &m_author},
                          {V::kCopyright, Kind::Text, &m_copyright},
                          {V::kDur, Kind::Clock, &m_dur},
                          {V::kRepeat, Kind::Integer, &m_repeat}};
    return applyAttributes(*this, attributes, rules, Extras::Timed);
}

int SmilLink::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kTitle, Kind::Text, &m_title},
                          {V::kHref, Kind::Text, &m_href},
                          wordRule(V::kShow, &m_show, kShowWords)};
    if (!applyAttributes(*this, attributes, rules))
        return 0;
    if (m_href.get() == nullptr) {
        reportSmilMissingAttribute(smilDocument(), "href", getName());
        return 0;
    }
    return 1;
}

int SmilAnchor::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {
        {V::kId, Kind::Id, &m_id},          {V::kTitle, Kind::Text, &m_title},
        {V::kHref, Kind::Text, &m_href},    wordRule(V::kShow, &m_show, kShowWords),
        {V::kBegin, Kind::Text, &m_begin},  {V::kEnd, Kind::Text, &m_end},
        {V::kCoords, Kind::Text, &m_coords}};
    if (!applyAttributes(*this, attributes, rules))
        return 0;
    if (m_href.get() == nullptr) {
        reportSmilMissingAttribute(smilDocument(), "href", getName());
        return 0;
    }
    return 1;
}

int SmilMediaObject::setMediaAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kTitle, Kind::Text, &m_title},
                          {V::kAbstract, Kind::Text, &m_abstract},
                          {V::kAuthor, Kind::Text, &m_author},
                          {V::kCopyright, Kind::Text, &m_copyright},
                          {V::kAlt, Kind::Text, &m_alt},
                          {V::kLongdesc, Kind::Text, &m_longdesc},
                          {V::kSrc, Kind::Text, &m_src},
                          {V::kType, Kind::Text, &m_type},
                          {V::kDur, Kind::Clock, &m_dur},
                          {V::kRepeat, Kind::Integer, &m_repeat}};
    if (!applyAttributes(*this, attributes, rules, Extras::Media))
        return 0;
    if (m_src.get() == nullptr) {
        reportSmilMissingAttribute(smilDocument(), "src", getName());
        return 0;
    }
    finishSrc();
    return 1;
}

int SmilText::setAttributes(const XMLAttributes* attributes) {
    return setMediaAttributes(attributes);
}

int SmilImg::setAttributes(const XMLAttributes* attributes) {
    return setMediaAttributes(attributes);
}

int SmilClippedMedia::setAttributes(const XMLAttributes* attributes) {
    const Rule rules[] = {{V::kId, Kind::Id, &m_id},
                          {V::kSrc, Kind::Text, &m_src},
                          {V::kDur, Kind::Clock, &m_dur},
                          {V::kClipBeginDash, Kind::Clip, &m_clipBegin},
                          {V::kClipBegin, Kind::Clip, &m_clipBegin},
                          {V::kClipEndDash, Kind::Clip, &m_clipEnd},
                          {V::kClipEnd, Kind::Clip, &m_clipEnd}};
    if (!applyAttributes(*this, attributes, rules, Extras::Media))
        return 0;
    if (m_src.get() == nullptr) {
        reportSmilMissingAttribute(smilDocument(), "src", getName());
        return 0;
    }
    finishSrc();
    if (m_clipEnd >= 0 && m_clipEnd < m_clipBegin) {
        reportSmilBadClipValue(smilDocument(), getName());
        m_clipEnd = -1;
    }
    setDurFromClip();
    return 1;
}
