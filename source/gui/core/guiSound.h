#pragma once
// The controls' sounds: a profile's hover sound, the text field's refusal
// sound. Played once and forgotten.
class SimObject;

/// True when the object is an audio profile.
bool guiIsAudioProfile(const SimObject* object);
/// Plays the audio profile once; nothing for null or another kind of object.
void guiPlaySound(SimObject* audioProfile);
