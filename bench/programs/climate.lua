local minutes = @N@
local big = 4503599627370496.0
local m, h, d, days, month, x, k, cloud, wind = 0.0, 0.0, 120.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
local sd, season, tod, dh, out, rise, set, sun, light = 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
local t, hum, co2, soil = 18.0, 60.0, 420.0, 60.0
local heater, vent, fan, mist, shade, lamp, on = 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
local heated, vented, fanned, misted, watered, shaded, lit = 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
local frost, alarms, comfort, i, hours = 0.0, 0.0, 0.0, 0.0, 0.0
while i < minutes do
  if m == 0 then
    x = (days * 37 + h * 11) / 17
    k = x + big - big
    if k > x then k = k - 1 end
    cloud = x - k
    x = (days * 23 + h * 7) / 13
    k = x + big - big
    if k > x then k = k - 1 end
    wind = (x - k) * 12
  end
  sd = d - 196
  if sd < 0 then sd = -sd end
  season = 14 - sd * 0.09
  tod = h + m / 60
  dh = tod - 15
  if dh < 0 then dh = -dh end
  if dh > 12 then dh = 24 - dh end
  out = season + 6 - dh * 0.9 - cloud * 2
  rise = 4.5 + sd * 0.018
  set = 21.5 - sd * 0.018
  sun = (tod - rise) * (set - tod)
  if sun < 0 then sun = 0.0 end
  light = sun * 14 * (1 - cloud * 0.75)

  t = t + (out - t) * 0.004 + light * 0.0004 - shade * light * 0.0002 + heater * 0.06 + lamp * 0.005 - vent * (t - out) * 0.02 - fan * 0.01 - mist * 0.01
  hum = hum + (55 - hum) * 0.01 + mist * 0.6 - vent * 0.3 + (t - 22) * 0.01
  co2 = co2 + 1 - light * 0.0012 - (co2 - 420) * 0.002 - vent * (co2 - 420) * 0.05
  soil = soil - 0.004 - light * 0.00002 - t * 0.0003
  if hum > 100 then hum = 100.0 end
  if co2 < 410 then co2 = 410.0 end

  on = 0.0
  if t < 13 or (heater == 1 and t < 16 and not (vent == 1)) or (out < 0 and t < 17) then
    on = 1.0
    heated = heated + 1
  end
  heater = on
  on = 0.0
  if ((t > 27 or (hum > 85 and t > 18)) and not (out < 5 or wind > 9)) or co2 > 1400 then
    on = 1.0
    vented = vented + 1
  end
  vent = on
  on = 0.0
  if (vent == 1 and (t > 29 or hum > 90)) or (not (vent == 1) and t > 25 and not (hum < 50)) then
    on = 1.0
    fanned = fanned + 1
  end
  fan = on
  on = 0.0
  if hum < 45 and t > 22 and not (vent == 1 and wind > 5) and light > 200 then
    on = 1.0
    misted = misted + 1
  end
  mist = on
  if soil < 30 and ((h > 5 and h < 9) or (h > 18 and h < 21)) and not (t > 30) then
    soil = soil + 35
    watered = watered + 1
  end
  on = 0.0
  if (light > 700 and (t > 24 or not (h < 11 or h > 15))) or light > 900 then
    on = 1.0
    shaded = shaded + 1
  end
  shade = on
  on = 0.0
  if light < 150 and h > 5 and h < 22 and not (d > 90 and d < 270) then
    on = 1.0
    lit = lit + 1
  end
  lamp = on
  if out < 1 and (h < 8 or h > 20) and not (cloud > 0.6 or wind > 6) then frost = frost + 1 end
  if t > 33 or t < 8 or (hum > 95 and not (vent == 1)) or co2 > 1800 then alarms = alarms + 1 end
  if not (t < 18 or t > 26) and not (hum < 50 or hum > 80) and co2 < 1000 then comfort = comfort + 1 end

  i = i + 1
  m = m + 1
  if m == 60 then
    m = 0.0
    h = h + 1
    if h == 24 then
      h = 0.0
      d = d + 1
      if d == 365 then d = 0.0 end
      days = days + 1
      month = month + 1
      if month == 30 then
        print(string.format("day %g inside %g C %g %% %g ppm soil %g %% heat %g vent %g fan %g mist %g water %g shade %g lamp %g",
                            days, t, hum, co2, soil, heated, vented, fanned, misted, watered, shaded, lit))
        month = 0.0
      end
    end
  end
end
hours = i / 60
print(string.format("total %g days, %g hours: %g frost minutes, %g alarms, %g comfortable minutes",
                    days, hours, frost, alarms, comfort))
hours = heated / 60
print(string.format("heater %g h", hours))
hours = vented / 60
print(string.format("vents %g h", hours))
hours = fanned / 60
print(string.format("fans %g h", hours))
hours = misted / 60
print(string.format("misting %g h", hours))
print(string.format("watering %g times", watered))
hours = shaded / 60
print(string.format("shade %g h", hours))
hours = lit / 60
print(string.format("lamps %g h", hours))
