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

// Walks over listeners and subscribers (cbWalkStart and cbWalkNote are in
// sim.cs): a, b and c note their tag, then do what $cb::act[tag] says.
function CbWalkEar::onMessageReceived(%this, %queue, %event, %data)
{
   cbWalkNote(%this.tag);
   %act = $cb::act[%this.tag];
   if (%act $= "next")
      unregisterMessageListener(CbWalkQ, %this.nextEar);
   else if (%act $= "add")
   {
      $cb::added = new ScriptMsgListener() { class = CbWalkEar; tag = d; };
      $cb::doomed = $cb::doomed SPC $cb::added;
      registerMessageListener(CbWalkQ, $cb::added);
   }
   else if (%act $= "owner")
   {
      // The queue goes, and one of the same name takes its place.
      unregisterMessageQueue(CbWalkQ);
      registerMessageListener(CbWalkQ, %this.nextEar);
   }
   return true;
}
function cbWalkListeners(%actA, %actB, %actC)
{
   cbWalkStart(%actA, %actB, %actC);
   unregisterMessageQueue(CbWalkQ);
   // The newest listener hears first: c, b, a are registered to be told a, b, c.
   for (%i = 2; %i >= 0; %i--)
   {
      %ear = new ScriptMsgListener() { class = CbWalkEar; tag = getWord("a b c", %i); nextEar = %last; };
      registerMessageListener(CbWalkQ, %ear);
      $cb::doomed = $cb::doomed SPC %ear;
      %last = %ear;
   }
   dispatchMessage(CbWalkQ, walk);
}
cbRow("messaging", "listeners told a message: the first takes the next off the queue",
   "cbWalkListeners(next, \"\", \"\");", "$cb::log $= \"a c\"");
cbRow("messaging", "listeners told a message: the first adds one",
   "cbWalkListeners(add, \"\", \"\");", "$cb::log $= \"a b c\"");
cbRow("messaging", "listeners told a message: the second drops the queue for a new one",
   "cbWalkListeners(\"\", owner, \"\");", "$cb::log $= \"a b\"");

function CbWalkSub::onPing(%this, %data)
{
   cbWalkNote(%this.tag);
   %act = $cb::act[%this.tag];
   if (%act $= "self")
      CbWalkBus.remove(%this, Ping);
   else if (%act $= "owner")
      CbWalkBus.delete();
   return true;
}
function cbWalkSubscribers(%actA, %actB, %actC)
{
   cbWalkStart(%actA, %actB, %actC);
   new EventManager(CbWalkBus) { queue = "CbWalkBusQueue"; };
   CbWalkBus.registerEvent(Ping);
   $cb::doomed = "CbWalkBus";
   for (%i = 0; %i < 3; %i++)
   {
      %sub = new ScriptObject() { class = CbWalkSub; tag = getWord("a b c", %i); };
      CbWalkBus.subscribe(%sub, Ping);
      $cb::doomed = $cb::doomed SPC %sub;
   }
   CbWalkBus.postEvent(Ping, x);
}
// Unsubscribing moves the last subscriber into the first one's place.
cbRow("messaging", "subscribers told an event: the first unsubscribes itself",
   "cbWalkSubscribers(self, \"\", \"\");", "$cb::log $= \"a b c\"");
cbRow("messaging", "subscribers told an event: the second deletes the event manager",
   "cbWalkSubscribers(\"\", owner, \"\");", "$cb::log $= \"a b\" && !isObject(CbWalkBus)");
