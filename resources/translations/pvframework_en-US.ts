<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>zyl::ZylApplication</name>
    <message>
        <source>ID_STR_WIKI_PAGE</source>
        <translation>https://plenvia.example/wiki</translation>
    </message>
    <message>
        <source>ID_STR_PRODUCT_PAGE</source>
        <translation>https://plenvia.example/</translation>
    </message>
</context>
</TS>
