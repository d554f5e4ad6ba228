// One step of a walk over an element's subtree in document order, for every walk that gathers
// text or positions from it.
#pragma once

#include "player/documents/xml_managing.h"

// The node after `node` in document order below `root` (root itself never comes back); null
// at the subtree's end.
inline XmlNode* nextInSubtree(XmlNode* node, const XmlNode* root) {
    if (XmlNode* first = node->getFirstChild())
        return first;
    while (node) {
        if (XmlNode* next = node->getNext())
            return next;
        XmlNode* parent = node->getParent();
        node = parent == root ? nullptr : parent;
    }
    return nullptr;
}
