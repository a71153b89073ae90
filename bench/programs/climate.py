minutes = @N@
big = 4503599627370496.0
m = 0.0
h = 0.0
d = 120.0
days = 0.0
month = 0.0
x = 0.0
k = 0.0
cloud = 0.0
wind = 0.0
sd = 0.0
season = 0.0
tod = 0.0
dh = 0.0
out = 0.0
rise = 0.0
set_ = 0.0
sun = 0.0
light = 0.0
t = 18.0
hum = 60.0
co2 = 420.0
soil = 60.0
heater = 0.0
vent = 0.0
fan = 0.0
mist = 0.0
shade = 0.0
lamp = 0.0
on = 0.0
heated = 0.0
vented = 0.0
fanned = 0.0
misted = 0.0
watered = 0.0
shaded = 0.0
lit = 0.0
frost = 0.0
alarms = 0.0
comfort = 0.0
i = 0.0
hours = 0.0
while i < minutes:
    if m == 0:
        x = (days * 37 + h * 11) / 17
        k = x + big - big
        if k > x:
            k = k - 1
        cloud = x - k
        x = (days * 23 + h * 7) / 13
        k = x + big - big
        if k > x:
            k = k - 1
        wind = (x - k) * 12
    sd = d - 196
    if sd < 0:
        sd = -sd
    season = 14 - sd * 0.09
    tod = h + m / 60
    dh = tod - 15
    if dh < 0:
        dh = -dh
    if dh > 12:
        dh = 24 - dh
    out = season + 6 - dh * 0.9 - cloud * 2
    rise = 4.5 + sd * 0.018
    set_ = 21.5 - sd * 0.018
    sun = (tod - rise) * (set_ - tod)
    if sun < 0:
        sun = 0.0
    light = sun * 14 * (1 - cloud * 0.75)

    t = t + (out - t) * 0.004 + light * 0.0004 - shade * light * 0.0002 + heater * 0.06 + lamp * 0.005 - vent * (t - out) * 0.02 - fan * 0.01 - mist * 0.01
    hum = hum + (55 - hum) * 0.01 + mist * 0.6 - vent * 0.3 + (t - 22) * 0.01
    co2 = co2 + 1 - light * 0.0012 - (co2 - 420) * 0.002 - vent * (co2 - 420) * 0.05
    soil = soil - 0.004 - light * 0.00002 - t * 0.0003
    if hum > 100:
        hum = 100.0
    if co2 < 410:
        co2 = 410.0

    on = 0.0
    if t < 13 or (heater == 1 and t < 16 and not (vent == 1)) or (out < 0 and t < 17):
        on = 1.0
        heated = heated + 1
    heater = on
    on = 0.0
    if ((t > 27 or (hum > 85 and t > 18)) and not (out < 5 or wind > 9)) or co2 > 1400:
        on = 1.0
        vented = vented + 1
    vent = on
    on = 0.0
    if (vent == 1 and (t > 29 or hum > 90)) or (not (vent == 1) and t > 25 and not (hum < 50)):
        on = 1.0
        fanned = fanned + 1
    fan = on
    on = 0.0
    if hum < 45 and t > 22 and not (vent == 1 and wind > 5) and light > 200:
        on = 1.0
        misted = misted + 1
    mist = on
    if soil < 30 and ((h > 5 and h < 9) or (h > 18 and h < 21)) and not (t > 30):
        soil = soil + 35
        watered = watered + 1
    on = 0.0
    if (light > 700 and (t > 24 or not (h < 11 or h > 15))) or light > 900:
        on = 1.0
        shaded = shaded + 1
    shade = on
    on = 0.0
    if light < 150 and h > 5 and h < 22 and not (d > 90 and d < 270):
        on = 1.0
        lit = lit + 1
    lamp = on
    if out < 1 and (h < 8 or h > 20) and not (cloud > 0.6 or wind > 6):
        frost = frost + 1
    if t > 33 or t < 8 or (hum > 95 and not (vent == 1)) or co2 > 1800:
        alarms = alarms + 1
    if not (t < 18 or t > 26) and not (hum < 50 or hum > 80) and co2 < 1000:
        comfort = comfort + 1

    i = i + 1
    m = m + 1
    if m == 60:
        m = 0.0
        h = h + 1
        if h == 24:
            h = 0.0
            d = d + 1
            if d == 365:
                d = 0.0
            days = days + 1
            month = month + 1
            if month == 30:
                print("day %g inside %g C %g %% %g ppm soil %g %% heat %g vent %g fan %g mist %g water %g shade %g lamp %g"
                      % (days, t, hum, co2, soil, heated, vented, fanned, misted, watered, shaded, lit))
                month = 0.0
hours = i / 60
print("total %g days, %g hours: %g frost minutes, %g alarms, %g comfortable minutes"
      % (days, hours, frost, alarms, comfort))
hours = heated / 60
print("heater %g h" % hours)
hours = vented / 60
print("vents %g h" % hours)
hours = fanned / 60
print("fans %g h" % hours)
hours = misted / 60
print("misting %g h" % hours)
print("watering %g times" % watered)
hours = shaded / 60
print("shade %g h" % hours)
hours = lit / 60
print("lamps %g h" % hours)
