// The names of SMIL 1.0 elements, attributes and attribute values, and the shared defaults.
// Each constant has one address in the program, so a field holding a default is told apart by it.
#pragma once

namespace SmilVocabulary {

// Attributes (and the words of their values) in the order the classes try them.
inline constexpr char16_t kId[] = u"id";
inline constexpr char16_t kTitle[] = u"title";
inline constexpr char16_t kSkipContent[] = u"skip-content";
inline constexpr char16_t kTrue[] = u"true";
inline constexpr char16_t kFalse[] = u"false";
inline constexpr char16_t kAbstract[] = u"abstract";
inline constexpr char16_t kAuthor[] = u"author";
inline constexpr char16_t kCopyright[] = u"copyright";
inline constexpr char16_t kClass[] = u"class";
inline constexpr char16_t kSmil[] = u"smil";
inline constexpr char16_t kXmlLang[] = u"xml:lang";  // matched on the qualified name
inline constexpr char16_t kHead[] = u"head";
inline constexpr char16_t kMeta[] = u"meta";
inline constexpr char16_t kName[] = u"name";
inline constexpr char16_t kContent[] = u"content";
inline constexpr char16_t kLayout[] = u"layout";
inline constexpr char16_t kType[] = u"type";
inline constexpr char16_t kBasicLayout[] = u"text/smil-basic-layout";  // shared default
inline constexpr char16_t kHeight[] = u"height";
inline constexpr char16_t kWidth[] = u"width";
inline constexpr char16_t kBackgroundColor[] = u"background-color";
inline constexpr char16_t kRegion[] = u"region";
inline constexpr char16_t kLeft[] = u"left";
inline constexpr char16_t kRight[] = u"right";
inline constexpr char16_t kTop[] = u"top";
inline constexpr char16_t kBottom[] = u"bottom";
inline constexpr char16_t kZIndex[] = u"z-index";
inline constexpr char16_t kZero[] = u"0";     // shared default of z-index
inline constexpr char16_t kAuto[] = u"auto";  // shared default of the region's extents
inline constexpr char16_t kFit[] = u"fit";
inline constexpr char16_t kHidden[] = u"hidden";
inline constexpr char16_t kFill[] = u"fill";
inline constexpr char16_t kMeet[] = u"meet";
inline constexpr char16_t kScroll[] = u"scroll";
inline constexpr char16_t kSlice[] = u"slice";
inline constexpr char16_t kShowBackground[] = u"showBackground";
inline constexpr char16_t kAlways[] = u"always";
inline constexpr char16_t kWhenActive[] = u"whenActive";
inline constexpr char16_t kRootLayout[] = u"root-layout";
inline constexpr char16_t kCustomAttributes[] = u"customAttributes";
inline constexpr char16_t kCustomTest[] = u"customTest";
inline constexpr char16_t kDefaultState[] = u"defaultState";
inline constexpr char16_t kOverride[] = u"override";
inline constexpr char16_t kVisible[] = u"visible";
inline constexpr char16_t kBody[] = u"body";
inline constexpr char16_t kBegin[] = u"begin";
inline constexpr char16_t kEnd[] = u"end";
inline constexpr char16_t kPar[] = u"par";
inline constexpr char16_t kEndsync[] = u"endsync";
inline constexpr char16_t kLast[] = u"last";  // shared default of endsync
inline constexpr char16_t kDur[] = u"dur";
inline constexpr char16_t kRepeat[] = u"repeat";
inline constexpr char16_t kSeq[] = u"seq";
inline constexpr char16_t kHeadSwitch[] = u"switch";
inline constexpr char16_t kBodySwitch[] = u"switch";
inline constexpr char16_t kAlt[] = u"alt";
inline constexpr char16_t kLongdesc[] = u"longdesc";
inline constexpr char16_t kSrc[] = u"src";
inline constexpr char16_t kClipBeginDash[] = u"clip-begin";
inline constexpr char16_t kClipBegin[] = u"clipBegin";
inline constexpr char16_t kClipEndDash[] = u"clip-end";
inline constexpr char16_t kClipEnd[] = u"clipEnd";
inline constexpr char16_t kRef[] = u"ref";
inline constexpr char16_t kAudio[] = u"audio";
inline constexpr char16_t kImg[] = u"img";
inline constexpr char16_t kVideo[] = u"video";
inline constexpr char16_t kText[] = u"text";
inline constexpr char16_t kTextstream[] = u"textstream";
inline constexpr char16_t kAnimation[] = u"animation";
inline constexpr char16_t kHref[] = u"href";
inline constexpr char16_t kShow[] = u"show";
inline constexpr char16_t kReplace[] = u"replace";
inline constexpr char16_t kNew[] = u"new";
inline constexpr char16_t kPause[] = u"pause";
inline constexpr char16_t kA[] = u"a";
inline constexpr char16_t kAnchor[] = u"anchor";
inline constexpr char16_t kCoords[] = u"coords";
inline constexpr char16_t kTotalElapsedTime[] = u"ncc:totalElapsedTime";
inline constexpr char16_t kTimeInThisSmil[] = u"ncc:timeInThisSmil";

// Attributes valid in a talking book's SMIL that the player has no use for: accepted quietly.
inline constexpr char16_t kSystemBitrate[] = u"system-bitrate";
inline constexpr char16_t kSystemCaptions[] = u"system-captions";
inline constexpr char16_t kSystemLanguage[] = u"system-language";
inline constexpr char16_t kSystemOverdubOrCaption[] = u"system-overdub-or-caption";
inline constexpr char16_t kSystemRequired[] = u"system-required";
inline constexpr char16_t kSystemScreenSize[] = u"system-screen-size";
inline constexpr char16_t kSystemScreenDepth[] = u"system-screen-depth";

// File suffixes that decide which list a media name enters.
inline constexpr char16_t kHtmSuffix[] = u".htm";
inline constexpr char16_t kHtmlSuffix[] = u".html";
inline constexpr char16_t kMp3Suffix[] = u".mp3";

}  // namespace SmilVocabulary
