// The player's walks over an open SMIL document (text to text, clip to clip, an NCC fragment to
// its text), the pass that ties texts to NCC items, and the accessors of element and document
// fields. Only body, seq and par are entered; a par is seen through its time line links.
#pragma once

#include <cstdint>

class SmilDocument;
class SmilElement;
class SmilText;
class SmilAudio;
class XmlElementBase;
class NccDocument;

// ---- Walks: a playable element of the wanted kind, or null. The document-level walks need a
// ---- root with a body; the relative ones take any element (null gives null).

SmilText* getFirstSmilTextElement(SmilDocument* document);
SmilText* getLastSmilTextElement(SmilDocument* document);
SmilAudio* getFirstSmilAudioElement(SmilDocument* document);
SmilAudio* getLastSmilAudioElement(SmilDocument* document);
SmilText* getNextSmilTextElement(XmlElementBase* element);
SmilText* getPrevSmilTextElement(XmlElementBase* element);
SmilAudio* getNextSmilAudioElement(XmlElementBase* element);
SmilAudio* getPrevSmilAudioElement(XmlElementBase* element);
SmilElement* getNextSmilTextOrAudioElement(XmlElementBase* element);
SmilElement* getPrevSmilTextOrAudioElement(XmlElementBase* element);
// Inside a par, its audio (the last clip of its seq going back) before anything after it.
SmilAudio* getParOrNextSmilAudioElement(XmlElementBase* element);
SmilElement* getParOrNextSmilTextOrAudioElement(XmlElementBase* element);
SmilElement* getParOrPrevSmilTextOrAudioElement(XmlElementBase* element);
// The text to start from for an id: a text itself, a par's text, a seq's first text; null for
// no such id or any other kind.
SmilText* getSmilElementById(SmilDocument* document, const char16_t* id);
// Every text without an NCC item takes the item of the nearest text before it that has one.
void numberSmilTextElements(SmilDocument* document);
// Every NCC item naming this document's file is linked both ways to its fragment's text (an id
// of a par or seq stands for the first text inside it), then the texts are numbered as above.
void linkNccItems(NccDocument* ncc, SmilDocument* document);

// ---- Accessors: a null or wrong-kind element answers 0 (a setter does nothing); the field read
// ---- is the one of the kind in the name.

const char16_t* getSmilDocNumber(SmilDocument* document);  // the name it was opened under
SmilDocument* getNextSmilDoc(SmilDocument* document);
void setNextSmilDoc(SmilDocument* document, SmilDocument* next);
int32_t getSmilDocTotalElapsed(SmilDocument* document);  // -1: no meta gave it
void setSmilDocTotalElapsed(SmilDocument* document, int32_t ms);
int32_t getSmilDocDuration(SmilDocument* document);
int32_t getSmilDocRunningEnd(SmilDocument* document);
int32_t getSmilTextCount(SmilDocument* document);
int32_t getSmilAudioCount(SmilDocument* document);

uint32_t getSmilElementOrdinal(XmlElementBase* element);
uint32_t getSmilElementOrdinal2(XmlElementBase* element);
SmilAudio* getTextElementAudio(XmlElementBase* element);
int32_t getSmilClipBegin(XmlElementBase* element);
void* getTextElementNccItem(XmlElementBase* element);
int32_t getSmilClipEnd(XmlElementBase* element);
void setTextElementNccItem(XmlElementBase* element, void* item);
void* getSmilAudioOffset(XmlElementBase* element);     // the target the player resolved src to
int32_t getSmilAudioOffset2(XmlElementBase* element);  // the clip's offset in the time line
void setSmilAudioOffset(XmlElementBase* element, void* target);
SmilText* getAudioTextElement(XmlElementBase* element);
const char16_t* getSmilTextSrcFile(XmlElementBase* element);
const char16_t* getSmilAudioSrc(XmlElementBase* element);
const char16_t* getSmilTextSrcFragment(XmlElementBase* element);
int32_t getSmilAudioDuration(XmlElementBase* element);
int isSmilTextElement(const XmlElementBase* element);
int isSmilAudioElement(const XmlElementBase* element);
// The element as a text (an audio) when it is one; null otherwise.
SmilText* asSmilText(XmlElementBase* element);
SmilAudio* asSmilAudio(XmlElementBase* element);
