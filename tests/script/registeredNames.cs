// Every script function, method, class and datablock class the engine offers
// so far is there: a name lost from a registration shows up here at once.
$missing = "";
function missing(%what)
{
   $missing = $missing @ "\n   " @ %what;
}

%functions =
   "isKoreanBuild FreeMemoryDump mathInit initDisplayDeviceInfo png2jpg setLastTickTime setLastFrameTime" SPC
   "screenShot lockMouse setNetPort saveJournal playJournal getSimTime" SPC
   "getRealTime setCompanyAndProduct setTimeScale getFrameCount setQuittable getTickMs" SPC
   "isDebugBuild getVersionNumber getVersionString getCompileTimeString getBuildString inputPushCursor" SPC
   "inputPopCursor isJoystickDetected getJoystickAxes profilerMarkerEnable profilerEnable profilerDump" SPC
   "profilerDumpToFile profilerReset setDisplayDevice setScreenMode toggleFullScreen isFullScreen" SPC
   "switchBitDepth prevResolution nextResolution getRes setRes getDesktopResolution" SPC
   "getDisplayDeviceList getResolutionList getVideoDriverInfo isDeviceFullScreenOnly videoSetGammaCorrection setVerticalSync" SPC
   "minimizeWindow restoreWindow addCardProfile addOSCardProfile GLEnableOutline GLEnableMetrics" SPC
   "addResPath removeResPath setModPaths getModPaths purgeResources isUsingVFS" SPC
   "saveChunkFile loadChunkFile setScriptTickDuration setLastTickTime setLastFrameTime setDontTick" SPC
   "VectorAdd VectorSub VectorScale VectorNormalize VectorDot VectorCross" SPC
   "VectorDist VectorLen VectorOrthoBasis MatrixCreate MatrixCreateFromEuler MatrixMultiply" SPC
   "MatrixMulVector MatrixMulPoint getBoxCenter setRandomSeed getRandomSeed getRandom" SPC
   "mSolveQuadratic mSolveCubic mSolveQuartic mFloor mRound mCeil" SPC
   "mFloatLength mAbs mSqrt mPow mLog mLog10" SPC
   "mSin mCos mTan mAsin mAcos mAtan" SPC
   "mRadToDeg mDegToRad mClamp mPointInRect getSecret getFileSecret" SPC
   "createSecret cls getClipboard setClipboard activatePackage deactivatePackage" SPC
   "isPackage getVariable isFunction isMethod export deleteVariables" SPC
   "backtrace expandFilename expandOldFilename findFirstFile findNextFile getFileCount" SPC
   "findFirstFileMultiExpr findNextFileMultiExpr getFileCountMultiExpr getFileCRC isFile isWriteableFileName" SPC
   "fileSize fileDelete fileExt fileBase fileName filePath" SPC
   "getDirectoryList nameToID isObject cancel isEventPending getEventTimeLeft" SPC
   "getScheduleDuration getTimeSinceStart schedule getSimObjectCnt deleteDataBlocks saveObject" SPC
   "loadObject populateFontCacheString populateFontCacheRange dumpFontCacheStatus writeFontCache populateAllFontCacheString" SPC
   "populateAllFontCacheRange exportCachedFont importCachedFont duplicateCachedFont z2dBeginScene z2dEndScene" SPC
   "isSoapOnline getCurrentVersion getUpdateURL getNews sendHighscore sendGhost" SPC
   "getRank getHighscores getCompetitors getGhost OpenALInitDriver OpenALShutdownDriver" SPC
   "OpenALRegisterExtensions alGetString alxCreateSource alxPlay alxStop alxStopAll" SPC
   "alxIsPlaying alxSourcef alxSource3f alxSourcei alxGetSourcef alxGetSource3f" SPC
   "alxGetSourcei alxListenerf alListener3f alxGetListenerf alGetListener3f alGetListeneri" SPC
   "alxGetChannelVolume alxSetChannelVolume alxGetStreamPosition alxGetStreamDuration alxGetWaveLen";
for (%i = 0; %i < getWordCount(%functions); %i++)
{
   %name = getWord(%functions, %i);
   if (!isFunction(%name))
      missing("function " @ %name);
}

// Each entry: a class, then its methods.
%count = 0;
%methods[%count++] = "ZipObject addFile closeArchive closeFile deleteFile extractFile getFileEntry getFileEntryCount openArchive openFileForRead openFileForWrite";
%methods[%count++] = "FileObject close isEOF openForAppend openForRead openForWrite peekLine readLine writeLine writeObject dump";
%methods[%count++] = "StreamObject copyFrom getPosition getStatus getStreamSize isEOS readLongString readSTString readString setPosition writeLongString writeString";
%methods[%count++] = "FileStreamObject open";
%methods[%count++] = "SimObject addFieldFilter call delete dump dumpClassHierarchy getClassName getClassNamespace getDynamicField getDynamicFieldCount getField getFieldCount getFieldType getFieldValue getGroup getId getInternalName getName getSuperClassNamespace getType isChildOfGroup isMemberOfClass isMethod removeFieldFilter save schedule setClassNamespace setFieldValue setInternalName setName setSuperClassNamespace";
%methods[%count++] = "SimSet add bringToFront clear findObjectByInternalName getCount getObject isMember listObjects pushToBack remove reorderChild";
%methods[%count++] = "SimGroup addFieldFilter removeFieldFilter";
%methods[%count++] = "ActionMap bind bindCmd bindObj getBinding getCommand getDeadZone getScale isInverted pop push save unbind unbindObj";
%methods[%count++] = "GuiTextCtrl setText setTextID";
%methods[%count++] = "GuiButtonBaseCtrl performClick setStateOn";
%methods[%count++] = "GuiBitmapCtrl setBitmap setValue";
%methods[%count++] = "GuiControl add";
%methods[%count++] = "z2dSceneGraph addToScene clearScene getConstantForce getGlobalTileMap getSceneObject getSceneObjectCount getSceneObjectList getScenePause getSceneTime removeFromScene setConstantForce setConstantForcePolar setMainSceneWindow setScenePause stopConstantForce";
for (%i = 0; %i < %count; %i++)
{
   %class = getWord(%methods[%i], 0);
   for (%j = 1; %j < getWordCount(%methods[%i]); %j++)
   {
      %name = getWord(%methods[%i], %j);
      if (!isMethod(%class, %name))
         missing("method " @ %class @ "::" @ %name);
   }
}

%classes =
   "ActionMap BehaviorComponent BehaviorInstance BehaviorTemplate DynamicConsoleMethodComponent EventManager" SPC
   "FileObject FileStreamObject GuiBitmapCtrl GuiBorderButtonCtrl GuiButtonBaseCtrl GuiButtonCtrl" SPC
   "InputDevice InputManager DInputDevice DInputManager" SPC
   "GuiCheckBoxCtrl GuiControl GuiControlProfile GuiCursor GuiRadioCtrl GuiTextCtrl" SPC
   "Message MessageForwarder ScriptGroup ScriptMsgListener ScriptObject SimChunk" SPC
   "SimComponent SimGroup SimObject SimSet TextChunk UnknownChunk" SPC
   "ZipObject z2dSceneGraph z2dSceneObject z2dSceneObjectGroup z2dTileMap";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   $namesTestObject = 0;
   eval("$namesTestObject = new " @ %class @ "();");
   if (isObject($namesTestObject))
      $namesTestObject.delete();
   else
      missing("class " @ %class);
}

%datablocks =
   "SimDataBlock AudioDescription AudioEnvironment AudioProfile AudioSampleEnvironment z2dBaseDatablock" SPC
   "z2dSceneGraphDatablock z2dSceneObjectDatablock";
for (%i = 0; %i < getWordCount(%datablocks); %i++)
{
   %class = getWord(%datablocks, %i);
   %name = "NamesTestBlock" @ %i;
   eval("datablock " @ %class @ "(" @ %name @ ") { namesTest = 1; };");
   if (!isObject(%name) || %name.getClassName() !$= %class)
      missing("datablock class " @ %class);
}

if ($missing !$= "")
   quitWithErrorMessage("registeredNames: missing" @ $missing);
quit();
