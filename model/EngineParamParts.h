#pragma once
// Start values of the parts of unit EngineParam that live in their own files.

namespace EngineParam {

void InitializeOptions();
void InitializeRecording();

}  // namespace EngineParam
