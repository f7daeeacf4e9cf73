/*
 * Lets the state machine end the overlay document first and ends the writer's document only if
 * that succeeded.
 */
#include "Xml_ConvertingWriter.h"

#include "Xml_StreamWriter.h"

XML_ConvertingWriter::XML_ConvertingWriter(std::unique_ptr<XML_StreamWriter> writer)
    : writer_(std::move(writer)) {
    writer_->SetCharacterReferences(true);
}

XML_ConvertingWriter::~XML_ConvertingWriter() = default;

bool XML_ConvertingWriter::EndDocument(bool ok) {
    if (!XML_StreamTarget_StateMachine::EndDocument(ok))
        return false;
    return writer_->EndDocument(true);
}
