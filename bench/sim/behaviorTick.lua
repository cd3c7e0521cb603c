-- The peer side of BM_BehaviorTick (behaviorTickBench.cpp): 1,000 owners with
-- two behaviours each; every tick each owner is asked for onTick by name, and
-- each of its behaviours that has the method runs it, then the owner's own
-- method would (it has none). 600 ticks.
--   lua5.4 /work/shared/peers/script/inproc.lua bench/sim/behaviorTick.lua 5
local Spin = {}
Spin.__index = Spin
function Spin:onTick() self.angle = self.angle + self.rate end

local Drift = {}
Drift.__index = Drift
function Drift:onTick() self.x = self.x + self.step end

local Owner = {}
Owner.__index = Owner
function Owner:call(method)
  local behaviors = self.behaviors
  for i = 1, #behaviors do
    local behavior = behaviors[i]
    local f = behavior[method]
    if f then f(behavior) end
  end
  local own = rawget(self, method)
  if own then own(self) end
end

local owners = {}
for i = 1, 1000 do
  owners[i] = setmetatable({ behaviors = {
    setmetatable({ angle = 0, rate = 0.5 }, Spin),
    setmetatable({ x = 0, step = 1 }, Drift) } }, Owner)
end

local tick = 0
while tick < 600 do
  for i = 1, 1000 do owners[i]:call("onTick") end
  tick = tick + 1
end

local angles, xs = 0, 0
for i = 1, 1000 do
  angles = angles + owners[i].behaviors[1].angle
  xs = xs + owners[i].behaviors[2].x
end
print(string.format("behavior_tick %d %d", angles, xs))
