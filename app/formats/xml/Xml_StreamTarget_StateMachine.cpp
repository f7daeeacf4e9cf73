/*
 * Keeps a stack with one state per open element and passes events to the On... hooks only for
 * elements whose state is not 0. Elements below a skipped one are still pushed, so that their end
 * events pop the right entry. Character data is gathered in one buffer that starts afresh after an
 * element starts or ends.
 */
#include "Xml_StreamTarget_StateMachine.h"

#include "Xml_Exception.h"

void XML_StreamTarget_StateMachine::BeginDocument() {
    states_.clear();
}

void XML_StreamTarget_StateMachine::StartElement(const std::string& tag) {
    // Below a skipped parent the state stays 0 without asking OnStart, so a whole subtree is
    // passed over silently.
    int32_t state = 0;
    if (states_.empty())
        state = OnStart(0, tag);
    else if (states_.back() != 0)
        state = OnStart(states_.back(), tag);
    states_.push_back(state);
    restart_ = true;
}

void XML_StreamTarget_StateMachine::Attribute(const std::string& name) {
    if (states_.empty())
        throw XML_Exception('?');
    if (states_.back() != 0)
        OnAttribute(states_.back(), name);
}

// Consecutive pieces are joined: "ab" and then "cd" give "abcd". With an element between them, the
// second replaces the first.
void XML_StreamTarget_StateMachine::PCData(const std::string& text) {
    if (restart_)
        pcData_ = text;
    else
        pcData_ += text;
    restart_ = false;
}

void XML_StreamTarget_StateMachine::EndElement() {
    if (states_.empty())
        throw XML_Exception('?');
    // The state is popped before OnEnd so that the top of the stack is the parent. The restart
    // flag is set only afterwards, because OnEnd may still read the element's text through
    // GetPCData.
    const int32_t state = states_.back();
    states_.pop_back();
    if (state != 0)
        OnEnd(state, states_.empty() ? 0 : states_.back());
    restart_ = true;
}

bool XML_StreamTarget_StateMachine::EndDocument(bool ok) {
    return ok && states_.empty();
}

const std::string& XML_StreamTarget_StateMachine::GetPCData() const {
    static const std::string empty;
    return restart_ ? empty : pcData_;
}

int32_t XML_StreamTarget_StateMachine::OnStart(int32_t /*parentState*/,
                                               const std::string& /*tag*/) {
    return 0;
}

void XML_StreamTarget_StateMachine::OnAttribute(int32_t /*state*/, const std::string& /*name*/) {}

void XML_StreamTarget_StateMachine::OnEnd(int32_t /*state*/, int32_t /*parentState*/) {}
