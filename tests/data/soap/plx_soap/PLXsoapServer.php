<?php
// The game's web service in PHP's own SOAP stack, on the WSDL that soapcpp2
// writes for the client library (its path comes in PLX_SOAP_WSDL). It answers
// exactly as tests/peers/soapServer does, so one set of tests runs on both.
// Run with: PLX_SOAP_WSDL=<wsdl> php -S 127.0.0.1:0 -t tests/data/soap
ini_set('soap.wsdl_cache_enabled', '0');

function number($value) { return sprintf('%g', $value); }
function flag($value) { return $value ? '1' : '0'; }

class PLXService
{
   function isOnline() { return true; }

   function getCurrentVersion($isDemo, $gameversion, $external, $os)
   {
      return $gameversion + ($isDemo ? 100 : 0) + strlen($external) + 1000 * strlen($os);
   }

   function getUpdateURL($isDemo, $gameversion, $external)
   {
      return 'url|' . flag($isDemo) . '|' . number($gameversion) . '|' . $external;
   }

   function getNews($isDemo, $gameversion, $external, $lastNewsID)
   {
      return 'news|' . flag($isDemo) . '|' . number($gameversion) . '|' . $external . '|' . $lastNewsID;
   }

   function sendHighscore($ctrl, $name, $location, $level, $time, $spawntimes, $rips, $gameversion, $isDemo)
   {
      return implode('|', ['score', $ctrl, $name, $location, $level, number($time), $spawntimes, $rips,
                           number($gameversion), flag($isDemo)]);
   }

   function sendGhost($ctrl, $file, $name, $location, $level, $time, $spawntimes, $rips, $gameversion, $isDemo,
                      $showGhost, $os)
   {
      $file = (string)$file;
      $digest = strlen($file) > 0 ? sprintf('%08x', crc32($file)) : '00000000';
      return implode('|', ['ghost', $ctrl, strlen($file), $digest, $name, $location, $level, number($time),
                           $spawntimes, $rips, number($gameversion), flag($isDemo), $showGhost, $os]);
   }

   function getRank($level, $time, $gameversion, $isDemo)
   {
      return strlen($level) * 1000000 + (int)round($gameversion * 10) * 10000 + (int)round($time * 10)
             + ($isDemo ? 5000 : 0);
   }

   function getHighscores($name, $location, $sort, $offset, $options, $gameversion, $isDemo)
   {
      if ($name === 'fault')
         throw new SoapFault('Server', 'no list today', null, 'closed');
      if ($name === 'fault-nodetail')
         throw new SoapFault('Server', 'no list today');
      return implode('|', ['scores', $name, $location, $sort, $offset, $options, number($gameversion),
                           flag($isDemo)]);
   }

   function getCompetitors($time, $options, $gameversion, $isDemo)
   {
      return implode('|', ['competitors', number($time), $options, number($gameversion), flag($isDemo)]);
   }

   function getGhost($ghostID, $gameversion, $isDemo)
   {
      if ($ghostID < 0)
         throw new SoapFault('Server', 'no such ghost');
      $bytes = '';
      for ($i = 0; $i < $ghostID; $i++)
         $bytes .= chr(($i * 7 + $ghostID) & 0xFF);
      return $bytes;
   }
}

$server = new SoapServer(getenv('PLX_SOAP_WSDL'), ['soap_version' => SOAP_1_1]);
$server->setClass('PLXService');
$server->handle();
