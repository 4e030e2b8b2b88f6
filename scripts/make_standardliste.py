#!/usr/bin/env python3
"""Writes data/standardliste.txt: 18 measures in five blocks of 18 lines, Windows-1252, CR LF."""
from pathlib import Path

# Name, comment shown in the game, then the amounts added to m, c and v. Whole numbers only, so
# the list reads under every decimal separator. The game starts at m = 2, c = 8, v = 2 (20 %).
# Measure 4 must stay in place: the game sets m and v to 0 from its pick on.
# Only three measures besides 4 leave wages alone, so the two wage cuts (1 and 15) empty the wage
# bill of 2 in just three sets of four.
MEASURES = [
    ("Löhne senken",
     "Weniger Lohn für dieselbe Arbeit: v sinkt, und was nicht bezahlt wird, wird Mehrwert m.",
     1, 0, -1),  # the working day is unchanged, so the value saved on wages becomes surplus value
    ("Arbeitstag verlängern",
     "Länger arbeiten ohne mehr Lohn: m steigt um die unbezahlten Stunden, c durch mehr Material.",
     2, 2, 0),  # the extra hours are unpaid labour, and they use up more material
    ("Neue Maschinen kaufen",
     "Teure Maschinen machen die Arbeit produktiver: m steigt ein wenig, c aber viel stärker.",
     1, 6, 0),  # more constant capital per worker raises c/v faster than m/v, so the rate falls
    ("Vollautomatisierung",
     "Roboter ersetzen alle Arbeiter: ohne lebendige Arbeit entsteht kein Mehrwert mehr, m und v sind 0.",
     0, 8, 0),  # only living labour creates surplus value; the game sets m and v to 0 from here on
    ("Akkordlohn einführen",
     "Bezahlung nach Stückzahl treibt das Tempo hoch: m steigt stark, v etwas, c durch mehr Material.",
     3, 3, 1),  # piece wages intensify labour, more is produced per hour than the small wage rise costs
    ("Löhne erhöhen",
     "Mehr Lohn für dieselbe Arbeit: v steigt, und um genau diesen Betrag sinkt der Mehrwert m.",
     -1, 0, 1),  # the new value of the working day stays the same, only its division changes
    ("Lager verkleinern",
     "Material kommt erst, wenn es gebraucht wird: weniger Geld steckt im Lager, c sinkt.",
     0, -3, 0),  # a faster turnover ties up less constant capital for the same production
    ("Betriebskantine eröffnen",
     "Günstiges Essen ist ein Teil des Lohns: v steigt, m sinkt, und die Küche erhöht c.",
     -1, 1, 1),  # subsidised meals are wages paid out of surplus value, the kitchen is constant capital
    ("Arbeiter einstellen",
     "Mehr Arbeiter mit gleich viel Maschinen pro Kopf: m, c und v wachsen im gleichen Verhältnis.",
     1, 4, 1),  # hiring at the same c/v and m/v grows m, c and v in proportion (2 : 8 : 2)
    ("Lehrlinge ausbilden",
     "Lehrlinge bekommen Lohn und Lehrmaterial, schaffen aber noch kaum Mehrwert: v und c steigen.",
     0, 1, 1),  # training costs wages and material now, while apprentices produce little surplus yet
    ("Fair produzieren",
     "Faire Preise für Rohstoffe erhöhen c, faire Löhne erhöhen v; der höhere Lohn geht von m ab.",
     -1, 2, 1),  # dearer raw material adds to constant capital, the higher wage is taken from surplus value
    ("Schichtarbeit einführen",
     "Eine zweite Schicht nutzt dieselben Maschinen: v und m wachsen, c nur um das Material.",
     2, 3, 2),  # more workers share the machines already there, so c grows less than v
    ("Weiterbildung bezahlen",
     "Besser ausgebildete Arbeit schafft mehr Wert: m steigt, dafür kosten Kurse c und Kurszeit v.",
     2, 1, 1),  # skilled labour produces more value per hour than the training costs
    ("Gewinnbeteiligung einführen",
     "Ein Teil des Gewinns geht an die Belegschaft, die dafür mehr schafft: v steigt, m bleibt gleich.",
     0, 0, 1),  # the share paid out of m is earned back by harder work, so only v rises
    ("Produktion ins Ausland verlagern",
     "Niedrigere Löhne im Ausland senken v, aber das neue Werk und der Transport erhöhen c.",
     1, 3, -1),  # cheaper labour-power raises m, new plant and shipping raise constant capital
    ("Überstunden bezahlen",
     "Länger arbeiten, aber jede Stunde wird bezahlt: m und v steigen gleich, c durch mehr Material.",
     1, 2, 1),  # paid extra hours split into wage and surplus value as before, so m grows less than unpaid
    ("Nachtschicht mit Zuschlag",
     "Nachts laufen die Maschinen weiter: m und v wachsen, doch der Zuschlag macht v größer als m.",
     1, 3, 3),  # like a second shift, except that the night premium moves part of the new value into wages
    ("Qualitätskontrolle einführen",
     "Prüfer finden Fehler früh: weniger fehlerhafte Teile sparen Material, c sinkt; ihr Lohn erhöht v.",
     0, -1, 1),  # the checkers' wages are variable capital, and less material is wasted on faulty parts
]
assert len(MEASURES) == 18
assert MEASURES[3][0] == "Vollautomatisierung"
assert len({m[2:] for m in MEASURES}) == 18, "two measures with the same amounts"
assert sum(m[4] == 0 for m in MEASURES) <= 4, "more sets of four would end without wages"

lines = [m[0] for m in MEASURES] + [m[1] for m in MEASURES]
for column in (2, 3, 4):
    lines += [str(m[column]) for m in MEASURES]
(Path(__file__).resolve().parent.parent / "data" / "standardliste.txt").write_bytes(
    b"".join(line.encode("cp1252") + b"\r\n" for line in lines))
