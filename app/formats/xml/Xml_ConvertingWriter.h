#pragma once
// The base of the converters from the overlay events to the formats of other programs: a state
// machine that writes through its own XML writer, switched to character references as other
// programs read them. Its EndDocument is the writer's, so that a failed write or close fails the
// save; a document that did not end well is dropped with the writer.

#include "Xml_StreamTarget_StateMachine.h"

#include <memory>

class XML_StreamWriter;

class XML_ConvertingWriter : public XML_StreamTarget_StateMachine {
public:
    explicit XML_ConvertingWriter(std::unique_ptr<XML_StreamWriter> writer);
    // Destroys the writer, which drops a file whose document was not ended.
    ~XML_ConvertingWriter() override;

    // When the overlay document ended well, ends the writer's: true when every write and the
    // close succeeded. Otherwise false, and the new file goes with the writer.
    bool EndDocument(bool ok) override;

protected:
    XML_StreamWriter& Writer() { return *writer_; }

private:
    std::unique_ptr<XML_StreamWriter> writer_;
};
