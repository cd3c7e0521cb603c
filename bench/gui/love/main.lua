-- LOVE 11.4 twin of the engine's GUI benchmark screen (bench/gui/canvasBench.cpp):
-- an 800 x 600 window filled with (40, 56, 88) and 60 controls with text,
-- 20 rows 28 pixels apart starting at y = 10:
--   a label at (10, y), 240 x 24: black text "Label number i with some text",
--     left-justified and centred vertically;
--   a push button at (260, y), 200 x 24: a black one-pixel outline, the inside
--     filled with (210, 210, 200), black text "Button i" centred both ways;
--   a check box at (470, y), 300 x 24 without a box image: black text
--     "Option i", left-justified and centred vertically.
-- The font is DejaVu Sans with a line height of 14 pixels, as the engine's
-- "DejaVu Sans" size 14. Everything is drawn every frame with
-- love.graphics.rectangle and love.graphics.print.
-- Timing as the render peer (../../shared/peers/render): frame time is the wall
-- time between successive frame starts (events, draw, present), 600 frames
-- after 60 warm-up frames, vsync off, no sleep in the loop. The full-window
-- fill clears every frame, and the last warm-up frame is read back before
-- timing, as the engine's is, so that both start from a drained GL. One RESULT
-- line goes to stdout; BENCH_SHOT=1 saves the last warm-up frame as
-- shot-gui.png in the save folder.

local WARMUP, MEASURE = 60, 600
local font
local labels, buttons, options = {}, {}, {}
local frame = 0
local frameStart = {}
local drawcalls, batched = 0, 0

local function setup()
  -- A size of 12 gives DejaVu Sans the engine's 14-pixel line.
  -- LOVE's file system reads only its own folders: the face comes in as data.
  local file = assert(io.open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb"))
  local data = love.filesystem.newFileData(file:read("*a"), "DejaVuSans.ttf")
  file:close()
  font = love.graphics.newFont(data, 12)
  love.graphics.setFont(font)
  love.graphics.setLineWidth(1)
  love.graphics.setLineStyle("rough")
  for i = 0, 19 do
    labels[i] = "Label number " .. i .. " with some text"
    buttons[i] = "Button " .. i
    options[i] = "Option " .. i
  end
end

local function draw()
  local g = love.graphics
  local h = font:getHeight()
  local ty = math.floor((24 - h) / 2)
  g.setColor(40 / 255, 56 / 255, 88 / 255, 1)
  g.rectangle("fill", 0, 0, 800, 600)
  for i = 0, 19 do
    local y = 10 + i * 28
    g.setColor(0, 0, 0, 1)
    g.print(labels[i], 10, y + ty)
    -- Button: outline through the pixel centres, then the inside.
    g.rectangle("line", 260.5, y + 0.5, 199, 23)
    g.setColor(210 / 255, 210 / 255, 200 / 255, 1)
    g.rectangle("fill", 261, y + 1, 198, 22)
    g.setColor(0, 0, 0, 1)
    local w = font:getWidth(buttons[i])
    g.print(buttons[i], 260 + math.floor((200 - w) / 2), y + ty)
    g.print(options[i], 470, y + ty)
  end
end

local function stats(t)
  local s = {}
  for i = 1, #t do s[i] = t[i] end
  table.sort(s)
  local sum = 0
  for i = 1, #s do sum = sum + s[i] end
  local n = #s
  local median = (n % 2 == 1) and s[(n + 1) / 2] or (s[n / 2] + s[n / 2 + 1]) / 2
  return { mean = sum / n, median = median, p95 = s[math.floor(0.95 * n + 0.5)], min = s[1] }
end

local function report()
  local ft = {}
  for i = 1, MEASURE do ft[i] = (frameStart[WARMUP + i + 1] - frameStart[WARMUP + i]) * 1000 end
  local f = stats(ft)
  io.write(string.format("RESULT peer=love frames=%d frame_ms_median=%.3f frame_ms_mean=%.3f frame_ms_p95=%.3f " ..
    "frame_ms_min=%.3f drawcalls=%d batched=%d\n", MEASURE, f.median, f.mean, f.p95, f.min, drawcalls, batched))
  io.flush()
end

function love.run()
  setup()
  local getTime = love.timer.getTime
  return function()
    frame = frame + 1
    frameStart[frame] = getTime()
    love.event.pump()
    for name, a in love.event.poll() do
      if name == "quit" then return a or 0 end
    end
    if frame == WARMUP + MEASURE + 1 then
      report()
      return 0
    end
    love.graphics.origin()
    draw()
    if frame == WARMUP + 1 then
      local st = love.graphics.getStats()
      drawcalls, batched = st.drawcalls, st.drawcallsbatched or 0
    end
    -- The last warm-up frame is read back (a GPU sync), as the engine's is.
    if frame == WARMUP then
      love.graphics.captureScreenshot(os.getenv("BENCH_SHOT") == "1" and "shot-gui.png" or function() end)
    end
    love.graphics.present()
  end
end
