#!/usr/bin/env python3
"""Writes data/standardliste.txt: 18 measures in five blocks of 18 lines, Windows-1252, CR LF."""
from itertools import combinations
from pathlib import Path

# Name, comment shown in the game, then the amounts added to m, c and v. Whole numbers only, so
# the list reads under every decimal separator. The game starts at m = 2, c = 8, v = 2 (20 %).
# Measure 4 must stay in place: the game sets m and v to 0 from its pick on.
# Only measure 1 cuts wages, by 1 of the wage bill of 2, so every game without measure 4 still
# pays wages: surplus value never appears without paid labour.
MEASURES = [
    ("Löhne senken",
     "Weniger Lohn für dieselbe Arbeit: So sinkt v, und was nicht mehr bezahlt wird, wird Mehrwert m.",
     1, 0, -1),  # the working day is unchanged, so the value saved on wages becomes surplus value
    ("Arbeitstag verlängern",
     "Länger arbeiten ohne mehr Lohn: Die unbezahlten Stunden erhöhen m, mehr Material erhöht c.",
     2, 2, 0),  # the extra hours are unpaid labour, and they use up more material
    ("Neue Maschinen kaufen",
     "Teure Maschinen machen die Arbeit produktiver: Dabei steigt m ein wenig, c aber viel stärker.",
     1, 6, 0),  # more constant capital per worker raises c/v faster than m/v, so the rate falls
    ("Vollautomatisierung",
     "Roboter ersetzen alle Arbeiter, c +8. Nach Marx schafft nur lebendige Arbeit Mehrwert: m und v bleiben 0.",
     0, 8, 0),  # only living labour creates surplus value; the game sets m and v to 0 from here on
    ("Akkordlohn einführen",
     "Bezahlung nach Stückzahl treibt das Tempo hoch: Das hebt m stark, v etwas und c durch mehr Material.",
     3, 3, 1),  # piece wages intensify labour, more is produced per hour than the small wage rise costs
    ("Löhne erhöhen",
     "Mehr Lohn für dieselbe Arbeit: So steigt v, und um genau diesen Betrag sinkt der Mehrwert m.",
     -1, 0, 1),  # the new value of the working day stays the same, only its division changes
    ("Lager verkleinern",
     "Material kommt erst, wenn es gebraucht wird: Weniger Geld steckt im Lager, c sinkt.",
     0, -3, 0),  # a faster turnover ties up less constant capital for the same production
    ("Betriebskantine eröffnen",
     "Günstiges Essen ist ein Teil des Lohns: Es hebt v und senkt m, und die Küche erhöht c.",
     -1, 1, 1),  # subsidised meals are wages paid out of surplus value, the kitchen is constant capital
    ("Arbeiter einstellen",
     "Mehr Arbeiter, gleich viele Maschinen pro Kopf: m +1, c +4, v +1, dasselbe Verhältnis wie am Start.",
     1, 4, 1),  # the new workers bring the starting c/v and m/v: 1 : 4 : 1 is the start's 2 : 8 : 2
    ("Lehrlinge ausbilden",
     "Lehrlinge bekommen Lohn und Lehrmaterial, schaffen aber noch keinen Mehrwert: Nur v und c steigen.",
     0, 1, 1),  # training costs wages and material now, while apprentices produce no surplus yet
    ("Fair produzieren",
     "Faire Preise für Rohstoffe erhöhen c, faire Löhne erhöhen v; der höhere Lohn geht von m ab.",
     -1, 2, 1),  # dearer raw material adds to constant capital, the higher wage is taken from surplus value
    ("Schichtarbeit einführen",
     "Eine zweite Schicht nutzt dieselben Maschinen: m und v steigen um 2, c um 3 für mehr Material.",
     2, 3, 2),  # more workers share the machines already there: c grows by the material, not by new machines
    ("Weiterbildung bezahlen",
     "Besser ausgebildete Arbeit schafft mehr Wert: Dabei steigt m, dafür kosten Kurse c und Kurszeit v.",
     2, 1, 1),  # skilled labour produces more value per hour than the training costs
    ("Gewinnbeteiligung einführen",
     "Ein Teil des Mehrwerts geht an die Belegschaft, die dafür mehr schafft: Nur v steigt, m bleibt gleich.",
     0, 0, 1),  # the share paid out of m is earned back by harder work, so only v rises
    ("Billigere Rohstoffe einkaufen",
     "Ein Zulieferer liefert dasselbe Material billiger: So sinkt c, und m und v bleiben gleich.",
     0, -2, 0),  # cheaper elements of constant capital, one of the causes that slow the falling rate
    ("Überstunden bezahlen",
     "Länger arbeiten, jede Stunde bezahlt: Dabei steigen m und v um gleich viel, c durch mehr Material.",
     1, 2, 1),  # paid extra hours split into wage and surplus value, so m grows less than when unpaid
    ("Nachtschicht mit Zuschlag",
     "Nachts laufen die Maschinen weiter: c steigt um 3, m um 1 und v mit dem Zuschlag um 3.",
     1, 3, 3),  # like a second shift, except that the night premium moves part of the new value into wages
    ("Qualitätskontrolle einführen",
     "Prüfer finden Fehler früh: Weniger Ausschuss spart Material, c sinkt; der Lohn der Prüfer erhöht v.",
     0, -1, 1),  # the checkers' wages are variable capital, and less material is wasted on faulty parts
]
assert len(MEASURES) == 18
assert MEASURES[3][0] == "Vollautomatisierung"
assert len({m[2:] for m in MEASURES}) == 18, "two measures with the same amounts"
for chosen in combinations(MEASURES[:3] + MEASURES[4:], 4):
    m, v = 2 + sum(c[2] for c in chosen), 2 + sum(c[4] for c in chosen)
    assert v > 0 or m <= 0, "surplus value without wages: " + ", ".join(c[0] for c in chosen)

lines = [m[0] for m in MEASURES] + [m[1] for m in MEASURES]
for column in (2, 3, 4):
    lines += [str(m[column]) for m in MEASURES]
(Path(__file__).resolve().parent.parent / "data" / "standardliste.txt").write_bytes(
    b"".join(line.encode("cp1252") + b"\r\n" for line in lines))
