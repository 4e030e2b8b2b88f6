/* Profitrate: Verhältnis von Mehrwert zu Kapital */
float profitrate(float m, float c, float v)
{
    return 100 * m / (c + v); /* in Prozent */
}
