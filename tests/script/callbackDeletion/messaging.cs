// Message listeners, queues and event managers.
function CbEar::onMessageReceived(%this, %queue, %event, %data) { eval($cb::onHear); return true; }
function CbEar::onAddToQueue(%this, %queue) { eval($cb::onJoinQueue); }

cbRow("messaging", "a listener deleting itself and another listener in a dispatch",
   "$cb::onHear = \"if (isObject(CbEar2)) CbEar2.delete(); %this.delete();\"; $cb::onJoinQueue = \"\";"
   @ "new ScriptMsgListener(CbEar1) { class = CbEar; }; new ScriptMsgListener(CbEar2) { class = CbEar; };"
   @ "registerMessageListener(CbStreet, CbEar1); registerMessageListener(CbStreet, CbEar2);"
   @ "$cb::dispatched = dispatchMessage(CbStreet, shout); $cb::onHear = \"\";"
   @ "$cb::doomed = \"CbEar1 CbEar2\";",
   "!isObject(CbEar1) && !isObject(CbEar2)");
cbRow("messaging", "a listener deleting its queue in a dispatch",
   "$cb::onHear = \"unregisterMessageQueue(CbStreet2);\";"
   @ "new ScriptMsgListener(CbEar1) { class = CbEar; }; new ScriptMsgListener(CbEar2) { class = CbEar; };"
   @ "registerMessageListener(CbStreet2, CbEar1); registerMessageListener(CbStreet2, CbEar2);"
   @ "dispatchMessage(CbStreet2, shout); $cb::onHear = \"\"; $cb::doomed = \"CbEar1 CbEar2\";",
   "!isQueueRegistered(CbStreet2) && isObject(CbEar1)");
cbRow("messaging", "a listener deleting itself as it joins a queue",
   "$cb::onJoinQueue = \"%this.delete();\"; new ScriptMsgListener(CbEar1) { class = CbEar; };"
   @ "registerMessageListener(CbStreet3, CbEar1); $cb::onJoinQueue = \"\";"
   @ "$cb::heard = dispatchMessage(CbStreet3, shout);",
   "!isObject(CbEar1) && $cb::heard");

function CbSubscriber::onPing(%this, %data) { eval($cb::onPing); return true; }
cbRow("messaging", "a subscriber deleting the event manager and itself in a post",
   "$cb::onPing = \"CbBus.delete(); %this.delete();\"; new EventManager(CbBus) { queue = \"CbBusQueue\"; };"
   @ "CbBus.registerEvent(Ping); new ScriptObject(CbSub1) { class = CbSubscriber; };"
   @ "new ScriptObject(CbSub2) { class = CbSubscriber; };"
   @ "CbBus.subscribe(CbSub1, Ping); CbBus.subscribe(CbSub2, Ping); CbBus.postEvent(Ping, x);"
   @ "$cb::onPing = \"\"; $cb::doomed = \"CbSub2\";",
   "!isObject(CbBus) && !isObject(CbSub1) && !isQueueRegistered(CbBusQueue)");
