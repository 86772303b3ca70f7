/*
 * Builds the text that stands for an instance's expression in a message and releases it again. The
 * object starts out as "(no expression)" and is overwritten when expression20 holds at least one
 * unit, so an empty or missing expression keeps the placeholder. If no object can be made, the
 * caller still gets the literal and its length of 15.
 */
#include "frame/instance_io.h"

#include "hx3/string.h"

namespace pkg {

MessageText makeMessageText(PatscanInstance* instance, bool* taken) {
    MessageText text{nullptr, kNoExpressionText, kNoExpressionLength};
    if (taken) *taken = false;
    text.object = zrstringCreate(instance->extension->zrstring, instance->allocator, kNoExpressionText,
                                 kNoExpressionLength, 1);
    if (!text.object) return text;
    _HX3String* expression = instance->expression20;
    if (expression && expression->curlen > 0) {
        uint32_t status = expression->ops->toHostStr(expression, text.object);
        if (taken) *taken = status == 0;
    }
    // Read after the conversion, which may have changed the object's text and length.
    text.text = text.object->text;
    text.length = text.object->length;
    return text;
}

// Clearing the object makes a second call harmless. The text pointer is not reset and must not be
// read afterwards, since it may have pointed into the object.
void releaseMessageText(MessageText& text) {
    if (text.object) zrRelease(text.object);
    text.object = nullptr;
}

}  // namespace pkg
